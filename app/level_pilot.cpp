/*
 * Searches for a recorded ride that finishes a generated course, by trial and repair. A plan holds
 * one stretch of settings per course piece; the pilot turns the plan and the bike's current state
 * into throttle and lean, and the ride's keys are recorded. When a whole ride fails, the search
 * tries other settings on the piece where it failed, then on earlier ones, until a ride gets past
 * the trouble, and then rides the whole plan again. Keys are returned only after a replay without
 * the pilot also finishes with no crash.
 */
#include "app/level_pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace levels {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr double kGravity = 9.81;

// Ground slope at x in degrees, nose up positive.
double slopeAt(const CourseInfo& c, double x) {
    // Measured across 1.2 m centred on x: a rise of 0.3 m over that span gives atan2(0.3, 1.2),
    // about 14 degrees.
    return std::atan2(c.groundY(x + 0.6) - c.groundY(x - 0.6), 1.2) * kDegrees;
}

// Where a body at (x, y) moving at (vx, vy) comes down on the ground.
double landingX(const CourseInfo& c, double x, double y, double vx, double vy) {
    const double dt = 0.02;
    // Looks at most 200 steps of 0.02 s ahead, 4 s of flight; a body still up by then yields the
    // last x reached.
    for (int i = 0; i < 200; ++i) {
        vy -= kGravity * dt;
        x += vx * dt;
        y += vy * dt;
        if (y - 0.35 <= c.groundY(x)) return x;
    }
    return x;
}

// Index of the last stretch starting at or before x. Needs stretches sorted by fromX; an empty
// plan gives 0, so callers must rule that out before indexing.
size_t stretchIndex(const PilotPlan& plan, double x) {
    size_t i = 0;
    while (i + 1 < plan.stretches.size() && plan.stretches[i + 1].fromX <= x) ++i;
    return i;
}

// The values tried for a piece, most likely first.
std::vector<Stretch> candidates(double fromX) {
    // 3 wall angles, 3 pitches and 10 speeds make 90 combinations. Speed varies fastest, so every
    // speed is tried at a level landing before the pitch changes.
    std::vector<Stretch> c;
    for (double wall : {55.0, 45.0, 68.0})
        for (double pitch : {0.0, 14.0, -14.0})
            for (double speed : {12.0, 11.0, 10.0, 9.0, 8.0, 7.0, 6.0, 5.0, 4.0, 3.0})
                c.push_back({fromX, speed, pitch, wall});
    return c;
}

// Leaves out fromX, since candidates for a piece all share it.
bool same(const Stretch& a, const Stretch& b) {
    return a.speed == b.speed && a.airPitch == b.airPitch && a.wallPitch == b.wallPitch;
}

struct Attempt {
    RideResult result;
    bool reached = false;  // got to the goal (or finished) without a crash
    double failX = 0;      // where it went wrong
    std::vector<ScriptEvent> keys;
};

// Rides the plan until the bike is past goalX on both wheels, crashes, or stalls.
Attempt attempt(const RideSetup& setup, const CourseInfo& course, const PilotPlan& plan,
                double goalX) {
    Attempt a;
    double lastProgressX = -1e9, lastProgressT = 0;
    bool crashed = false, stalled = false, past = false;
    Watch watch = [&](const BikeState& s) {
        if (s.crashed) return crashed = true;
        if (s.position.x > lastProgressX + 1.0) {
            lastProgressX = s.position.x;
            // A stall is more than 5 s without getting over 1 m beyond the last mark, so creeping
            // or rocking in place does not count as progress.
            lastProgressT = s.time;
        } else if (s.time - lastProgressT > 5.0) {
            return stalled = true;
        }
        if (s.position.x >= goalX && s.frontGrounded && s.rearGrounded) return past = true;
        return false;
    };
    a.result = ride(setup, {}, makePilot(course, plan), &a.keys, watch);
    a.reached = !crashed && !stalled && (past || a.result.finished);
    a.failX = a.result.maxX;
    // The mark trails the bike by up to 1 m, which puts the blame on ground ridden before the
    // crash rather than where the bike was thrown.
    if (crashed) a.failX = std::min(a.failX, lastProgressX);
    return a;
}

}  // namespace

// The plan is copied into the pilot but the course is held by reference, so the course must
// outlive it. The throttle is shared state because it has to persist between calls; make a new
// pilot for each ride so that it starts at 1.
Pilot makePilot(const CourseInfo& course, const PilotPlan& plan) {
    auto throttle = std::make_shared<int>(1);
    return [&course, plan, throttle](const BikeState& s) {
        Control c;
        if (s.crashed || plan.stretches.empty()) return c;
        const double x = s.position.x;
        const Stretch& st = plan.stretches[stretchIndex(plan, x)];
        const double vx = s.velocity.x;
        // Flat out, or hold the wanted speed within a band (no throttle brakes on the ground).
        if (st.speed >= 12 || vx < st.speed - 0.3)
            *throttle = 1;
        else if (vx > st.speed + 0.3)
            *throttle = 0;
        c.throttle = *throttle;

        const bool bothDown = s.frontGrounded && s.rearGrounded;
        const bool air = !s.frontGrounded && !s.rearGrounded;
        if (!bothDown && s.pitch > st.wallPitch) {
            c.lean = 1;  // up a wall or going over backwards: leaning rights the bike
        } else if (!bothDown && s.pitch < -70) {
            c.lean = -1;
        } else if (air) {
            // Aims for the slope at the predicted landing point plus airPitch: with a slope of -10
            // and airPitch 14 the target is 4 degrees, so a pitch of 20 is 16 too high and leans 1
            // if tolerance is below 16.
            double land = landingX(course, x, s.position.y, vx, s.velocity.y);
            double err = s.pitch - (slopeAt(course, land) + st.airPitch);
            if (err > plan.tolerance)
                c.lean = 1;
            else if (err < -plan.tolerance)
                c.lean = -1;
        }
        return c;
    };
}

std::optional<std::vector<ScriptEvent>> findRide(const RideSetup& setup, const CourseInfo& course,
                                                 int maxTries, SearchReport* report, bool quiet) {
    PilotPlan plan;
    for (double x : course.pieces) plan.stretches.push_back({x, 12, 0, 55});
    if (plan.stretches.empty()) plan.stretches.push_back({0, 12, 0, 55});
    // Places behind the first piece must belong to a stretch too.
    plan.stretches.front().fromX = -1e9;
    const double finishGoal = course.finishX + 1e6;  // only the finish ends a whole ride
    // The goal lies two pieces past the failure, so a fix must also leave the bike able to ride
    // the next piece. For the last two pieces only the finish will do.
    auto goalAfter = [&](size_t i) {
        return i + 2 < course.pieces.size() ? course.pieces[i + 2] : finishGoal;
    };

    report->tries = 0;
    report->bestX = 0;
    while (report->tries < maxTries) {
        Attempt whole = attempt(setup, course, plan, finishGoal);
        ++report->tries;
        report->bestX = std::max(report->bestX, whole.result.maxX);
        if (whole.reached && whole.result.finished) {
            // The keys alone must finish the level too.
            RideResult replay = ride(setup, whole.keys, {}, nullptr);
            if (!replay.finished || replay.crashes > 0) {
                if (!quiet) std::printf("  the recorded keys did not repeat the ride\n");
                return std::nullopt;
            }
            report->finishTime = replay.finishTime;
            char buf[200];
            const std::string name = setup.challenge ? setup.scene : levelName(setup.level);
            std::snprintf(buf, sizeof buf,
                          "# Recorded ride of %s: found by `trialbike record-level` in %d rides;\n"
                          "# crosses the finish line at %.2f s.\n",
                          name.c_str(), report->tries, replay.finishTime);
            report->header = buf;
            return whole.keys;
        }
        // Mend the piece where it went wrong, or one of the four before it.
        const size_t at = stretchIndex(plan, whole.failX);
        if (!quiet)
            std::printf("  ride %d: went wrong at x %.1f (piece %zu)\n", report->tries, whole.failX,
                        at);
        bool mended = false;
        // Going back helps when the fault was the speed or angle brought into the piece. The goal
        // stays tied to the failed piece, whichever one is being changed.
        for (size_t back = 0; back <= 4 && back <= at && !mended; ++back) {
            const size_t i = at - back;
            const Stretch kept = plan.stretches[i];
            for (Stretch c : candidates(kept.fromX)) {
                if (same(c, kept)) continue;
                if (report->tries >= maxTries) break;
                plan.stretches[i] = c;
                Attempt a = attempt(setup, course, plan, goalAfter(at));
                ++report->tries;
                report->bestX = std::max(report->bestX, a.result.maxX);
                if (a.reached) {
                    if (!quiet)
                        std::printf("  piece %zu at %.1f m/s, landing %+.0f deg gets past x %.1f\n",
                                    i, c.speed, c.airPitch,
                                    std::min(goalAfter(at), course.finishX));
                    mended = true;
                    break;
                }
            }
            // Restores the settings before moving back, so only one piece differs from the plan at
            // a time.
            if (!mended) plan.stretches[i] = kept;
        }
        if (!mended) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace levels
