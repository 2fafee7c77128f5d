/*
 * Turns short text descriptions of courses into scene trees in JSON. The readers check a file and
 * fill descriptions; buildLevel and buildPiece feed each course step to apply(), which moves a
 * cursor along the ground in a Builder and notes pits, gates, obstacles and beams on the way. The
 * result is copied into a CourseInfo first, because the object makers ask it for ground heights,
 * and then each noted item becomes a JSON object, scenery last. Random choices come from
 * generators seeded by the description, so the order of the draws is part of the output. A failure
 * returns false with a message.
 */
#include "app/level_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace levels {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Flat ground after the finish line: 4 s at the top speed of 12 m/s, with room to spare.
constexpr double kRunOut = 70;
// The bottom of a course piece's ground: the same for every piece, so that the cut faces of
// pieces chained end to end line up.
constexpr double kPieceBottom = -14;

// ---- looks ---------------------------------------------------------------------------------

struct Look {
    const char* top;      // ground surface
    const char* side;     // the cut face of the ground
    const char* sky;      // zenith
    const char* horizon;  // horizon band
    const char* below;    // below the horizon
    float ambient[3];
    const char* hillsNear;
    const char* hillsFar;
    double trackDepth;  // how far back the ground reaches (the sea has a narrow pier)
};

// The strings follow the order of the fields: ground top, cut side, sky, horizon, below the
// horizon, then after the ambient light the near and far hills.
const Look kMeadow{"#66AC49", "#8A5A3C", "#3F86DA", "#D4EAF7", "#A8CF92", {0.46f, 0.49f, 0.54f},
                   "#86B972", "#AFCFC0", 42};
const Look kForest{"#55823A", "#5A3E2B", "#5C8FB0", "#EBD9AE", "#4A6B3C", {0.40f, 0.43f, 0.42f},
                   "#2F5D3B", "#6C8F78", 42};
const Look kSea{"#B48A58", "#6B4A2E", "#2F9BE0", "#E3F5FB", "#2C7EB5", {0.50f, 0.54f, 0.58f},
                "#6FA66E", "#A9C9C2", 6};

// An area that is neither forest nor sea gets the meadow look. The two readers refuse unknown
// areas beforehand, so this matters for descriptions filled in by other code.
const Look& lookOf(const std::string& area) {
    if (area == "forest") return kForest;
    if (area == "sea") return kSea;
    return kMeadow;
}

// ---- small JSON helpers --------------------------------------------------------------------

double r3(double v) {
    // Rounds to thousandths, so 1.23456 becomes 1.235 and the files stay short and stable. The
    // comparison with 0 is also true for negative zero, which is replaced by a plain 0.
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

OJson vec(double x, double y, double z) {
    return OJson::array({r3(x), r3(y), r3(z)});
}

OJson material(const std::string& color, double gloss = 0.1) {
    OJson m;
    m["shader"] = "Standard";
    m["color"] = color;
    m["floats"] = {{"_Glossiness", gloss}};
    return m;
}

// Every material in the tree takes the form of its shader that the curved world bends.
void bendMaterials(OJson& j) {
    if (j.is_object()) {
        // Names already changed match neither test, so running this twice does no harm, and the
        // "Sky" shader is left as it is.
        if (auto s = j.find("shader"); s != j.end() && s->is_string()) {
            if (*s == "Standard") *s = "Scenery";
            if (*s == "Unlit") *s = "SceneryUnlit";
        }
        // Goes into each value, not just the "material" key, so the materials listed inside
        // components such as MaterialRandomChanger are changed as well.
        for (auto& [key, value] : j.items()) bendMaterials(value);
    } else if (j.is_array()) {
        for (auto& e : j) bendMaterials(e);
    }
}

OJson unlit(const std::string& color) {
    return {{"shader", "Unlit"}, {"color", color}};
}

// The order of the two components is relied on elsewhere: confetti(), the clouds, the sea tiles
// and the lighthouse beam replace the material through components[1], the MeshRenderer. Putting
// something before it would send those changes to the wrong component.
OJson meshObject(const std::string& name, OJson pos, const std::string& shape, OJson size,
                 const std::string& color, bool shadows = true) {
    OJson o;
    o["name"] = name;
    o["position"] = std::move(pos);
    OJson mf = {{"type", "MeshFilter"}, {"shape", shape}, {"size", std::move(size)}};
    OJson mr = {{"type", "MeshRenderer"}, {"material", material(color)}};
    if (!shadows) mr["castShadows"] = false;
    o["components"] = OJson::array({mf, mr});
    return o;
}

// ---- the course ----------------------------------------------------------------------------

struct Gate {
    double x, y;
};
// x is the middle of the obstacle along the course and y the ground height there; scale multiplies
// the sizes that footprint() gives.
struct Obstacle {
    std::string kind;
    double x, y, scale;
};
// x0 and x1 are the two edges, bottom is the floor, and rim is the lower of the two edge heights,
// from which the fall zone is measured.
struct Pit {
    double x0, x1, bottom, rim;
    bool water;
};

// The course under construction. x and y are a cursor at the end of the ground laid so far, and
// each course step starts from it. Points pushed straight into pts, as the wall behind the start
// is, do not move the cursor; the next to() sets it.
struct Builder {
    std::vector<GroundPoint> pts;
    double x = 0, y = 0;
    std::vector<Gate> checkpoints;
    std::vector<Obstacle> obstacles;
    std::vector<Obstacle> beams;  // y is the beam's underside
    std::vector<Pit> pits;
    // The x at which each step that shapes the ground begins. Checkpoints, obstacles, beams and
    // the finish take up no length and are left out.
    std::vector<double> pieceStarts;
    bool finished = false;
    Gate finish{0, 0};
    double lowestDeck = 0;  // the lowest ground outside the pits
    bool inPit = false;

    void to(double nx, double ny) {
        // A point equal to the last one is dropped, as with a step of no width and no rise, so the
        // outline gets no segment of zero length.
        if (!pts.empty() && std::fabs(pts.back().x - nx) < 1e-9 &&
            std::fabs(pts.back().y - ny) < 1e-9)
            return;
        // The floor of a pit must not count here: the sea's level is taken from lowestDeck, and a
        // gap 6 m deep would otherwise pull the water down with it.
        if (!inPit) lowestDeck = std::min(lowestDeck, ny);
        pts.push_back({nx, ny});
        x = nx;
        y = ny;
    }
    // Samples y0 + dy * f(t) over L metres, about every half metre.
    template <class F>
    void curve(double L, double dy, F f) {
        // The start is copied because to() moves x and y on each pass of the loop.
        const double x0 = x, y0 = y;
        // A piece 3 m long gets 6 segments, one of 0.4 m still gets 2. The loop starts at 1 since
        // the point for t = 0 is already the end of the outline; f(0) must therefore be 0, or the
        // ground would jump at the start.
        int n = std::max(2, int(std::ceil(L / 0.5)));
        for (int i = 1; i <= n; ++i) {
            double t = double(i) / n;
            to(x0 + L * t, y0 + dy * f(t));
        }
    }
};

// Returns false in each case, so that a caller can report and leave in one statement; error may be
// null.
bool fail(std::string* error, const std::string& m) {
    if (error) *error = m;
    return false;
}

// Splits at any run of white space, so an empty or blank string gives an empty list, which apply()
// reports as an empty piece.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

bool number(const std::string& s, double* v) {
    char* end = nullptr;
    *v = std::strtod(s.c_str(), &end);
    // The whole word must be a number: "3m" stops short of the end and is refused, and so are
    // "inf" and "nan", which strtod itself accepts.
    return end && *end == 0 && !s.empty() && std::isfinite(*v);
}

// Applies one course piece. False with *error when it is malformed.
bool apply(Builder& b, const std::string& piece, bool sea, std::string* error) {
    auto w = words(piece);
    if (w.empty()) return fail(error, "an empty course piece");
    const std::string& op = w[0];
    std::vector<double> a;
    for (size_t i = 1; i < w.size(); ++i) {
        // The first word after "obstacle" is its kind, not a number. The values after it therefore
        // start at a[0], as they do for the other steps.
        if (op == "obstacle" && i == 1) continue;
        double v;
        if (!number(w[i], &v))
            return fail(error, "'" + piece + "': '" + w[i] + "' is not a number");
        a.push_back(v);
    }
    auto need = [&](size_t lo, size_t hi) {
        if (a.size() < lo || a.size() > hi) {
            fail(error, "'" + piece + "': wrong number of values");
            return false;
        }
        return true;
    };
    // The limits of level_gen.h: what the pieces build grows with these numbers.
    auto length = [&](double v, const char* what) {
        // Infinite or missing values have been dealt with by number() and need(), so only the
        // range is left to test. The name in `what` goes into the message for the author of the
        // course.
        if (v > 0 && v <= kMaxPieceLength) return true;
        char limit[64];
        std::snprintf(limit, sizeof limit, "more than 0 and at most %g m", kMaxPieceLength);
        return fail(error, "'" + piece + "': the " + what + " must be " + limit);
    };
    // The limit applies to the size of the number, so a drop is held to the same bound as a climb.
    auto height = [&](double v, const char* what) {
        if (std::fabs(v) <= kMaxHeight) return true;
        char limit[64];
        std::snprintf(limit, sizeof limit, "at most %g m", kMaxHeight);
        return fail(error, "'" + piece + "': the " + what + " must be " + limit);
    };
    if (b.finished) return fail(error, "'" + piece + "' comes after the finish");
    if (op != "checkpoint" && op != "obstacle" && op != "beam" && op != "finish")
        b.pieceStarts.push_back(b.x);
    if (op == "flat") {
        if (!need(1, 1) || !length(a[0], "length")) return false;
        b.to(b.x + a[0], b.y);
    } else if (op == "slope") {
        if (!need(2, 2) || !length(a[0], "length") || !height(a[1], "rise")) return false;
        // A climb with rounded ends: no kink at either end.
        b.curve(a[0], a[1], [](double t) { return t - std::sin(2 * kPi * t) / (2 * kPi); });
    } else if (op == "hill") {
        if (!need(2, 2) || !length(a[0], "length") || !height(a[1], "height")) return false;
        // Rises from 0 to the full height at the middle and returns to 0, level at the start, top
        // and end. A hill of 8 m by 2 m is 1 m high after 2 m and 2 m high after 4 m; a negative
        // height makes a dip of the same shape.
        b.curve(a[0], a[1], [](double t) { return (1 - std::cos(2 * kPi * t)) / 2; });
    } else if (op == "bumps") {
        if (!need(3, 3)) return false;
        // The comparison with floor refuses 2.5 rather than letting int() cut it down to 2 without
        // a word.
        if (a[0] < 1 || a[0] > kMaxBumps || a[0] != std::floor(a[0]))
            return fail(error, "'" + piece +
                                   "': the number of bumps must be a whole number from 1 to " +
                                   std::to_string(kMaxBumps));
        if (!length(a[1], "length of a bump") || !height(a[2], "height")) return false;
        // Each bump ends at the height where it began and with level ground, so the next one joins
        // on without a kink.
        for (int i = 0; i < int(a[0]); ++i)
            b.curve(a[1], a[2], [](double t) { return (1 - std::cos(2 * kPi * t)) / 2; });
    } else if (op == "ramp") {
        if (!need(2, 2) || !length(a[0], "length") || !height(a[1], "height")) return false;
        // Starts level and gets steeper up to the lip, where the grade is twice the average: a
        // ramp 4 m long and 1 m high leaves at 0.5. The cursor stays up at the lip, so what
        // follows begins at that height.
        b.curve(a[0], a[1], [](double t) { return t * t; });
    } else if (op == "step") {
        if (!need(1, 2) || !height(a[0], "rise")) return false;
        // Without a second value the rise is spread over 0.3 m. A width of 0 is allowed and gives
        // an upright face; a negative rise steps down.
        double width = a.size() > 1 ? a[1] : 0.3;
        if (!(width >= 0 && width <= kMaxPieceLength)) {
            char limit[64];
            std::snprintf(limit, sizeof limit, "from 0 to %g m", kMaxPieceLength);
            return fail(error, "'" + piece + "': the width must be " + limit);
        }
        b.to(b.x + width, b.y + a[0]);
    } else if (op == "gap" || op == "water") {
        // The values are the width, how much higher the far side lies (0 if left out) and the
        // depth (6 if left out). "gap 5 -1 4" from height 0 has rims at 0 and -1, a floor at -5
        // and a pit rim of -1.
        if (!need(1, 3) || !length(a[0], "width")) return false;
        double land = a.size() > 1 ? a[1] : 0;
        double depth = a.size() > 2 ? a[2] : 6;
        if (!height(land, "rise") || !height(depth, "depth")) return false;
        if (depth <= 0) return fail(error, "'" + piece + "': the depth must be more than 0");
        double x0 = b.x, rimL = b.y, rimR = b.y + land;
        // Depth is measured from the lower of the two sides, so the floor lies below both of them
        // whichever way the landing goes.
        double bottom = std::min(rimL, rimR) - depth;
        // Set for the two floor points alone. The far rim is ordinary ground again, so the flag is
        // cleared before it is added and a low landing does count towards lowestDeck.
        b.inPit = true;
        b.to(x0, bottom);
        b.to(x0 + a[0], bottom);
        b.inPit = false;
        b.to(x0 + a[0], rimR);
        b.pits.push_back({x0, x0 + a[0], bottom, std::min(rimL, rimR), op == "water" || sea});
    } else if (op == "checkpoint") {
        if (!need(0, 0)) return false;
        // The gate takes the cursor as it is now, so its place in the list of steps decides where
        // it stands.
        b.checkpoints.push_back({b.x, b.y});
    } else if (op == "obstacle") {
        if (w.size() < 2) return fail(error, "'" + piece + "': which obstacle?");
        static const char* kinds[] = {"log", "crate", "barrel", "rock", "spikes"};
        // This check is what lets footprint() and obstacleObject() treat any kind they do not name
        // as spikes; a new kind has to be added in all three places.
        if (std::find_if(std::begin(kinds), std::end(kinds),
                         [&](const char* k) { return w[1] == k; }) == std::end(kinds))
            return fail(error,
                        "'" + piece + "': unknown obstacle (log, crate, barrel, rock, spikes)");
        if (!need(0, 1)) return false;
        const double scale = a.empty() ? 1.0 : a[0];
        if (!(scale > 0 && scale <= kMaxObstacleScale))
            return fail(error, "'" + piece + "': the scale must be more than 0 and at most " +
                                   std::to_string(int(kMaxObstacleScale)));
        b.obstacles.push_back({w[1], b.x, b.y, scale});
    } else if (op == "beam") {
        // A log hung across the course, out of reach of a bike that rolls under it: it knocks
        // off a rider flying too high, every time, so it asks for the speed to be held back.
        if (!need(1, 2)) return false;
        if (a[0] < 1) return fail(error, "'" + piece + "': the beam must hang 1 m or higher");
        if (!height(a[0], "beam's height")) return false;
        const double scale = a.size() > 1 ? a[1] : 1.0;
        if (!(scale > 0 && scale <= kMaxObstacleScale))
            return fail(error, "'" + piece + "': the scale must be more than 0 and at most " +
                                   std::to_string(int(kMaxObstacleScale)));
        // The height is given above the ground at the cursor and stored as an absolute one: a beam
        // of 2.5 over ground at 1 has its underside at 3.5.
        b.beams.push_back({"log", b.x, b.y + a[0], scale});
    } else if (op == "finish") {
        if (!need(0, 0)) return false;
        // Marks the line at the cursor; from here on any further step is refused by the test on
        // b.finished above.
        b.finish = {b.x, b.y};
        b.finished = true;
    } else {
        return fail(error, "'" + piece + "': unknown course piece '" + op + "'");
    }
    return true;
}

// Obstacle footprint: half width, height of the collider, and the z depth.
struct Footprint {
    double halfW, height, depth;
};
// Scale changes width and height but not depth, so a small obstacle still reaches as far across
// the track. A log of scale 2 has a half width of 0.5, a height of 1 and a depth of 3.
Footprint footprint(const Obstacle& o) {
    const double s = o.scale;
    if (o.kind == "log") return {0.25 * s, 0.5 * s, 3.0};
    if (o.kind == "crate") return {0.4 * s, 0.8 * s, 1.4};
    if (o.kind == "barrel") return {0.3 * s, 0.95 * s, 1.4};
    if (o.kind == "rock") return {0.5 * s, 0.55 * s, 1.4};
    return {0.8 * s, 0.3 * s, 1.4};  // spikes
}

// ---- objects -------------------------------------------------------------------------------

OJson groundObject(const std::vector<GroundPoint>& pts, const Look& look, double bottom) {
    // One outline serves both the collider and the drawn strip, so the bike rides on the line that
    // is seen.
    OJson outline = OJson::array();
    for (auto& p : pts) outline.push_back(OJson::array({r3(p.x), r3(p.y)}));
    OJson o;
    o["name"] = "Ground";
    OJson tc = {{"type", "TerrainCollider"},
                {"outline", outline},
                {"depth", 10},
                {"material", {{"friction", 0.9}}}};
    // The strip's front lies 3 m before the middle of the track, hence the 3 added to the depth:
    // the meadow's 45 m reach from z = -3 back to 42, the sea's 9 m back to 6.
    OJson mf = {{"type", "MeshFilter"}, {"shape", "TerrainStrip"},
                {"outline", outline},   {"depth", r3(look.trackDepth + 3)},
                {"frontZ", -3},         {"bottom", r3(bottom)}};
    OJson mr = {{"type", "MeshRenderer"},
                {"materials", OJson::array({material(look.top), material(look.side)})}};
    o["components"] = OJson::array({tc, mf, mr});
    return o;
}

// A lamp that starts off is written with "active": false; for one that starts on, the key is left
// out.
OJson signalLamp(const std::string& name, const std::string& color, bool active) {
    OJson o = meshObject(name, vec(0, 0, 0), "Sphere", vec(0.4, 0.4, 0.4), color, false);
    if (!active) o["active"] = false;
    return o;
}

// A checkpoint gate; with `signal` it carries the light that the session turns green (and so
// the on-screen notice), without it the gate only records its respawn point.
OJson checkpointObject(int index, const Gate& g, const std::string& levelName,
                       const CourseInfo& info, bool signal = true) {
    const std::string name = "CheckPoint" + std::to_string(index);
    // The trigger box is 3 m high and placed by its centre, so 1.5 m up makes it stand on the
    // ground. The positions of the children are relative to this height.
    const double gy = g.y + 1.5;
    OJson o;
    o["name"] = name;
    o["position"] = vec(g.x, gy, 0);
    o["components"] =
        OJson::array({{{"type", "BoxCollider"}, {"size", vec(1, 3, 4)}, {"isTrigger", true}}});
    // The respawn point comes first: the bike takes a checkpoint's first child.
    const double rx = 1.5;
    // Takes the ground height 1.5 m further on rather than at the gate, so the point stays 0.05
    // above the ground on a slope. On level ground at 0 its local height is 0.05 - 1.5 = -1.45.
    OJson respawn = {{"name", "RespawnPoint"},
                     {"position", vec(rx, info.groundY(g.x + rx) + 0.05 - gy, 0)}};
    // The light refers to its lamps by path, such as Level01/CheckPoint2/Signal/Red. The names of
    // the root, the gate, "Signal" and the lamps must stay as they are here, or the path leads
    // nowhere.
    const std::string base = levelName + "/" + name + "/Signal/";
    OJson light;
    light["name"] = "Signal";
    light["position"] = vec(0, 1.2, 1.6);
    light["components"] =
        OJson::array({{{"type", "Signal"}, {"RedC", base + "Red"}, {"GreenC", base + "Green"}}});
    light["children"] =
        OJson::array({signalLamp("Red", "#E5322D", true), signalLamp("Green", "#22D455", false)});
    o["children"] = OJson::array(
        {respawn, light,
         meshObject("PostL", vec(0, -0.75, 1.6), "Box", vec(0.12, 3, 0.12), "#F2F2F2"),
         meshObject("PostR", vec(0, -0.75, -1.6), "Box", vec(0.12, 3, 0.12), "#F2F2F2"),
         meshObject("Bar", vec(0, 0.8, 0), "Box", vec(0.1, 0.25, 3.3), "#F08A24")});
    // Index 1 is the light. The respawn point at index 0 keeps its place as the first child, and
    // the posts and the bar remain.
    if (!signal) o["children"].erase(1);
    return o;
}

// A burst of paper that flies up and tumbles when the finish flag goes up, and is gone a few
// seconds later.
OJson confetti() {
    static const char* colors[] = {"#F5C542", "#E8452C", "#3FA9F5", "#22D455", "#F2F2F2"};
    OJson pieces = OJson::array();
    for (int i = 0; i < 10; ++i) {
        // Spreads the ten papers over a full circle, 36 degrees apart. The angle sets both the
        // starting place and the sideways drift, while i % 4 varies the climb from 1.2 to 1.65 so
        // that they do not rise as one sheet.
        const double a = 2 * kPi * i / 10;
        OJson p = meshObject("Paper" + std::to_string(i), vec(0, 2.4, 1.6 * std::cos(a)), "Box",
                             vec(0.18, 0.12, 0.02), colors[i % 5], false);
        // Index 1 is the renderer made by meshObject(); its lit material is swapped for a flat one
        // of the same colour.
        p["components"][1]["material"] = unlit(colors[i % 5]);
        p["components"].push_back(
            {{"type", "AutoMoveAndRotate"},
             {"moveUnitsPerSecond",
              {{"value", vec(0.6 * std::sin(a), 1.2 + 0.15 * (i % 4), 0.3 * std::cos(a))},
               {"space", "World"}}},
             {"rotateDegreesPerSecond",
              {{"value", vec(170 + 23 * i, 90 + 31 * i, 60)}, {"space", "Self"}}}});
        pieces.push_back(p);
    }
    OJson o;
    o["name"] = "Confetti";
    o["components"] = OJson::array({{{"type", "DestroyMe"}, {"time", 3}}});
    o["children"] = pieces;
    return o;
}

OJson finishObject(const Gate& g) {
    OJson o;
    o["name"] = "LevelComplete";
    o["position"] = vec(g.x, g.y + 1.5, 0);
    o["components"] =
        OJson::array({{{"type", "BoxCollider"}, {"size", vec(1, 3, 4)}, {"isTrigger", true}}});
    // The first child is switched on when the bike crosses the line.
    OJson flag;
    flag["name"] = "FinishFlag";
    flag["active"] = false;
    flag["children"] =
        OJson::array({meshObject("Flag", vec(0, 1.9, 1.9), "Box", vec(0.05, 0.6, 0.9), "#22D455"),
                      meshObject("FlagR", vec(0, 1.9, -1.9), "Box", vec(0.05, 0.6, 0.9), "#22D455"),
                      confetti()});
    // The flag must stay first in this list. The checker box is slightly thicker and longer than
    // the banner it runs through (0.22 against 0.2, 4.02 against 4), so its faces stand proud of
    // the banner's instead of sharing their plane.
    o["children"] = OJson::array(
        {flag, meshObject("Banner", vec(0, 1.4, 0), "Box", vec(0.2, 0.45, 4), "#FFFFFF"),
         meshObject("Checker", vec(0, 1.4, 0), "Box", vec(0.22, 0.2, 4.02), "#111111"),
         meshObject("PostL", vec(0, -0.1, 1.9), "Box", vec(0.15, 3, 0.15), "#222222"),
         meshObject("PostR", vec(0, -0.1, -1.9), "Box", vec(0.15, 3, 0.15), "#222222")});
    return o;
}

OJson obstacleObject(int index, const Obstacle& ob) {
    // The collider comes from the footprint, the visuals are sized here on their own. They need
    // not agree exactly: a barrel is drawn 0.62 wide and collides at 0.6, so a change of size has
    // to be made in both places.
    const Footprint f = footprint(ob);
    const double s = ob.scale;
    std::string name;
    OJson o;
    OJson collider = {{"type", "BoxCollider"}, {"size", vec(2 * f.halfW, f.height, f.depth)}};
    OJson visuals = OJson::array();
    if (ob.kind == "log") {
        name = "Log";
        OJson v =
            meshObject("Wood", vec(0, 0, 0), "Cylinder", vec(0.5 * s, 3.0, 0.5 * s), "#7A5230");
        // Turns the cylinder from upright to lying across the track.
        v["rotation"] = vec(90, 0, 0);
        visuals.push_back(v);
    } else if (ob.kind == "crate") {
        name = "Crate";
        visuals.push_back(
            meshObject("Box", vec(0, 0, 0), "Box", vec(0.8 * s, 0.8 * s, 1.4), "#B5813F"));
        visuals.push_back(
            meshObject("Band", vec(0, 0, 0), "Box", vec(0.82 * s, 0.16 * s, 1.42), "#6E4A22"));
    } else if (ob.kind == "barrel") {
        name = "Barrel";
        visuals.push_back(meshObject("Drum", vec(0, 0, 0), "Cylinder",
                                     vec(0.62 * s, 0.95 * s, 0.62 * s), "#D23A2A"));
        visuals.push_back(meshObject("Ring", vec(0, 0.1 * s, 0), "Cylinder",
                                     vec(0.64 * s, 0.12 * s, 0.64 * s), "#F4F4F4"));
    } else if (ob.kind == "rock") {
        name = "Rock";
        visuals.push_back(
            meshObject("Stone", vec(0, 0, 0), "Sphere", vec(1.1 * s, 0.8 * s, 1.4), "#7D7770"));
    } else {
        name = "Spikes";
        OJson outline = OJson::array();
        const int teeth = 5;
        // The drawn teeth are taller than the collider. At scale 1 the collider is 0.3 high and
        // its top is at 0.15 from the centre, while the tips reach -0.15 + 0.36 = 0.21, so a wheel
        // meets the box slightly below the points.
        const double w = 2 * f.halfW, h = 0.36 * s;
        outline.push_back({r3(-w / 2), r3(-f.height / 2)});
        // Each tooth adds its tip, then the valley after it. With a width of 1.6 a tooth takes
        // 0.32; the valleys stay 0.06 above the base, and the last one goes down to the base to
        // close the shape.
        for (int i = 0; i < teeth; ++i) {
            double x0 = -w / 2 + w * i / teeth;
            outline.push_back({r3(x0 + w / teeth / 2), r3(-f.height / 2 + h)});
            outline.push_back({r3(x0 + w / teeth), r3(-f.height / 2 + (i + 1 < teeth ? 0.06 : 0))});
        }
        OJson v;
        v["name"] = "Teeth";
        v["components"] =
            OJson::array({{{"type", "MeshFilter"},
                           {"shape", "Prism"},
                           {"outline", outline},
                           {"depth", 1.4},
                           {"frontZ", -0.7}},
                          {{"type", "MeshRenderer"}, {"material", material("#9AA3AD", 0.6)}}});
        visuals.push_back(v);
    }
    o["name"] = name + std::to_string(index);
    o["tag"] = "Obstacle";
    // The box is placed by its centre, so half its height is added to rest it on the ground: a
    // crate of scale 1 on ground at 0 sits at 0.4.
    o["position"] = vec(ob.x, ob.y + f.height / 2, 0);
    o["components"] = OJson::array({collider});
    o["children"] = visuals;
    return o;
}

// A hung beam knocks the rider off as a fall does, each time it is reached: it is a fall trigger
// (not an obstacle, whose collider goes once it is hit) drawn as a log on two posts.
OJson beamObject(int index, const Obstacle& beam, double ground) {
    // The beam's y is its underside, so the centre lies one radius higher, at beam.y + r.
    const double s = beam.scale, r = 0.25 * s;
    OJson o;
    o["name"] = "Beam" + std::to_string(index);
    o["tag"] = "Fall";
    o["position"] = vec(beam.x, beam.y + r, 0);
    o["components"] = OJson::array(
        {{{"type", "BoxCollider"}, {"size", vec(2 * r, 2 * r, 3.0)}, {"isTrigger", true}}});
    OJson wood = meshObject("Wood", vec(0, 0, 0), "Cylinder", vec(2 * r, 3.4, 2 * r), "#7A5230");
    wood["rotation"] = vec(90, 0, 0);
    // The posts stand beside the track, from the ground to just above the beam.
    const double h = beam.y + 2 * r + 0.2 - ground;
    OJson children = OJson::array({wood});
    for (double z : {1.6, -1.6})
        children.push_back(meshObject(z > 0 ? "PostL" : "PostR",
                                      vec(0, ground + h / 2 - (beam.y + r), z), "Box",
                                      vec(0.18, h, 0.18), "#5E3F26"));
    o["children"] = children;
    return o;
}

OJson fallZoneObject(int index, const Pit& p) {
    // The trigger starts 1.2 below the lower rim, so a bike still at the edge does not touch it. A
    // default gap from height 0 has a rim of 0 and a floor of -6: the box is 4.8 high with its
    // centre at -3.6.
    const double top = p.rim - 1.2;
    OJson o;
    o["name"] = "FallZone" + std::to_string(index);
    o["tag"] = "Fall";
    o["position"] = vec((p.x0 + p.x1) / 2, (p.bottom + top) / 2, 0);
    o["components"] = OJson::array({{{"type", "BoxCollider"},
                                     {"size", vec(p.x1 - p.x0, top - p.bottom, 6)},
                                     {"isTrigger", true}}});
    return o;
}

OJson environmentObject(const Look& look) {
    OJson sky = {
        {"shader", "Sky"},
        {"colors",
         {{"_SkyColor", look.sky}, {"_HorizonColor", look.horizon}, {"_GroundColor", look.below}}}};
    OJson o;
    o["name"] = "Environment";
    o["components"] = OJson::array(
        {{{"type", "RenderEnvironment"},
          {"ambientLight", OJson::array({look.ambient[0], look.ambient[1], look.ambient[2], 1})},
          {"skybox", sky}}});
    return o;
}

OJson hillsObject(const std::string& name, double x0, double x1, double z, double base, double lo,
                  double hi, const std::string& color, Rng& rng) {
    OJson outline = OJson::array();
    outline.push_back({r3(x0), r3(base)});
    // Each pass draws a height and then the distance to the next point, so the hills use up a
    // number of draws that depends on their length. They share the generator with the trees and
    // boats, which is why changing a range here moves the scenery made afterwards.
    for (double x = x0; x <= x1; x += rng.range(14, 26))
        outline.push_back({r3(x), r3(rng.range(lo, hi))});
    // A last point is set exactly at x1, since the random steps usually stop short of it; then the
    // outline drops back to the base.
    outline.push_back({r3(x1), r3(rng.range(lo, hi))});
    outline.push_back({r3(x1), r3(base)});
    OJson o;
    o["name"] = name;
    o["components"] = OJson::array(
        {{{"type", "MeshFilter"},
          {"shape", "TerrainStrip"},
          {"outline", outline},
          {"depth", 4},
          {"frontZ", r3(z)},
          {"bottom", r3(base)}},
         {{"type", "MeshRenderer"}, {"material", material(color)}, {"castShadows", false}}});
    return o;
}

// A ground spot fit for scenery: on the ground line, not in or at the edge of a pit or a step.
bool steadyGround(const CourseInfo& info, double x, double* y) {
    // Looks 1.2 m to either side and refuses a spot where the ground differs by more than 0.8 or a
    // pit is nearer than 2 m. The lowest of the three heights is returned, so heights of 1.0, 1.2
    // and 1.5 give 1.0 and the foot of a tree does not hang in the air. *y is written only on
    // success.
    double a = info.groundY(x - 1.2), b = info.groundY(x), c = info.groundY(x + 1.2);
    for (auto& g : info.gaps)
        if (x > g.first - 2 && x < g.second + 2) return false;
    if (std::fabs(a - b) > 0.8 || std::fabs(c - b) > 0.8) return false;
    *y = std::min({a, b, c});
    return true;
}

// The object's origin is the foot of the trunk, so y can be the ground height as it is. The trunk
// is 3.2 high and centred at 1.6, both times s.
OJson roundTree(const std::string& name, double x, double y, double z, double s,
                const char* crown) {
    OJson o;
    o["name"] = name;
    o["position"] = vec(x, y, z);
    o["children"] = OJson::array({meshObject("Trunk", vec(0, 1.6 * s, 0), "Cylinder",
                                             vec(0.35 * s, 3.2 * s, 0.35 * s), "#7A5230", false),
                                  meshObject("Crown", vec(0, 4.0 * s, 0), "Sphere",
                                             vec(2.3 * s, 2.7 * s, 2.3 * s), crown, false)});
    return o;
}

OJson pineTree(const std::string& name, double x, double y, double z, double s, const char* color) {
    // Three tiers of needles in one outline, drawn as one flat-sided prism.
    OJson outline = OJson::array();
    // Half width and base height of each tier, lowest first, before scaling.
    const double w[3] = {1.7, 1.3, 0.9};
    const double base[3] = {1.2, 2.6, 3.9};
    const double h[3] = {2.2, 2.0, 1.9};
    // Left side bottom to top, then the right side top to bottom.
    outline.push_back({r3(-w[0] * s), r3(base[0] * s)});
    // At the top of a tier the outline draws in to 0.55 of the next tier's half width and then
    // springs out to the full one. Going from the first tier to the second, at height 2.6, that is
    // 0.715 and then 1.3. The loop for the right side below walks the same points in reverse.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) outline.push_back({r3(-w[i] * s), r3(base[i] * s)});
        double nextBase = i < 2 ? base[i + 1] : base[i] + h[i];
        if (i < 2) outline.push_back({r3(-w[i + 1] * 0.55 * s), r3(nextBase * s)});
    }
    // The tip, at (3.9 + 1.9) * s, joins the two halves.
    outline.push_back({0, r3((base[2] + h[2]) * s)});
    for (int i = 2; i >= 0; --i) {
        if (i < 2) outline.push_back({r3(w[i + 1] * 0.55 * s), r3(base[i + 1] * s)});
        outline.push_back({r3(w[i] * s), r3(base[i] * s)});
    }
    OJson crown;
    crown["name"] = "Needles";
    crown["components"] = OJson::array(
        {{{"type", "MeshFilter"},
          {"shape", "Prism"},
          {"outline", outline},
          {"depth", r3(1.2 * s)},
          {"frontZ", r3(-0.6 * s)}},
         {{"type", "MeshRenderer"}, {"material", material(color)}, {"castShadows", false}}});
    OJson o;
    o["name"] = name;
    o["position"] = vec(x, y, z);
    o["children"] = OJson::array({meshObject("Trunk", vec(0, 0.8 * s, 0), "Cylinder",
                                             vec(0.3 * s, 1.6 * s, 0.3 * s), "#5E3F26", false),
                                  crown});
    return o;
}

// ---- ambient motion ------------------------------------------------------------------------

bool startsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match at the very start alone, so the rest of the
    // string is not scanned.
    return s.rfind(prefix, 0) == 0;
}

// Waves about the object's start: a bob of `lift` metres at `bob` radians a second and a roll
// of `roll` degrees at `rock`; sine waves, so nothing jumps at the start.
OJson bobAndRock(double lift, double bob, double roll, double rock) {
    // The frequencies are in radians a second: at 1 a full bob takes about 6.3 s, at 2 half of
    // that.
    return {{"type", "TrignometricMovement"},      {"CheckForSin_Y_Move", true},
            {"MovementDistance", vec(0, lift, 0)}, {"MovementFrequency", vec(0, bob, 0)},
            {"CheckForSin_Z_Rotate", true},        {"RoationAngle", vec(0, 0, roll)},
            {"RotationFrequency", vec(0, 0, rock)}};
}

// One of several plain materials, picked when the level starts.
OJson randomLook(std::initializer_list<const char*> colors) {
    OJson materials = OJson::array();
    for (const char* c : colors) materials.push_back(material(c));
    return {{"type", "MaterialRandomChanger"}, {"materials", materials}};
}

void addComponent(OJson& o, OJson component) {
    // Objects made of children alone, such as trees and boats, have no list of components yet, so
    // it is created on first use.
    if (!o.contains("components")) o["components"] = OJson::array();
    o["components"].push_back(std::move(component));
}

// Removes every component of `type` from o and its children.
void dropComponents(OJson& o, const char* type) {
    if (o.contains("components")) {
        // The kept ones are copied into a new list rather than erased while it is being walked.
        // The list stays, possibly empty, when nothing is left in it.
        OJson kept = OJson::array();
        for (auto& c : o["components"])
            if (c.value("type", "") != type) kept.push_back(c);
        o["components"] = kept;
    }
    if (o.contains("children"))
        for (auto& c : o["children"]) dropComponents(c, type);
}

OJson* childNamed(OJson& o, const char* name) {
    // Looks at direct children only. The pointer leads into o's own list, so it must not be used
    // after children have been added to or removed from o.
    if (!o.contains("children")) return nullptr;
    for (auto& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

OJson windmill(const std::string& name, double x, double y, double z, double speed) {
    OJson sails = OJson::array();
    for (int i = 0; i < 2; ++i) {
        OJson sail = meshObject("Sail" + std::to_string(i), vec(0, 0, 0), "Box",
                                vec(0.45, 6.0, 0.1), "#F4F1E8", false);
        if (i == 1) sail["rotation"] = vec(0, 0, 90);
        sails.push_back(sail);
    }
    OJson hub;
    hub["name"] = "Sails";
    // The tower is 6.4 high and placed by its centre, so 3.0 above that is 6.2 above the ground.
    // The blades reach 3 m from the hub and clear the ground by 3.2; at z -0.7 they turn just
    // before the tower's face at -0.6.
    hub["position"] = vec(0, 3.0, -0.7);
    hub["components"] =
        OJson::array({{{"type", "ObjectRotate"}, {"speedVector", vec(0, 0, -speed)}}});
    hub["children"] = sails;
    OJson tower = meshObject(name, vec(x, y + 3.2, z), "Box", vec(1.2, 6.4, 1.2), "#C9B79C", false);
    tower["children"] = OJson::array({hub});
    return tower;
}

// Motion a player notices in the backdrop of every area: clouds drift over the hills, and the
// props of each area turn, sway or bob, each at its own pace so that rows of them do not move in
// step; repeated props pick their colours as the level starts. It draws on numbers of its own,
// so the rest of the scenery stays where it was.
// The random numbers are drawn one statement at a time: the order in which a call's arguments
// are worked out is the compiler's choice, and the same seed must give the same file everywhere.
void addAmbientMotion(const LevelDesc& desc, const CourseInfo& info, double x0, double x1,
                      double maxY, double far0, double far1, OJson& children) {
    // A different multiplier from the one in sceneryObject() gives these draws their own sequence.
    // The arithmetic is unsigned, so large seeds wrap round in a defined way.
    Rng rng(desc.seed * 104729u + unsigned(desc.number) * 31u + 7u);
    const bool sea = desc.area == "sea", forest = desc.area == "forest";
    for (auto& c : children) {
        // What moves is chosen by the names sceneryObject() gave out, so renaming "Pine", "Tree",
        // "Boat", "Buoy" or "Lighthouse" there would stop their motion without an error. Posts,
        // hills, bushes and stones match nothing and stay still.
        const std::string name = c.value("name", "");
        if (startsWith(name, "Pine")) {
            // Swaying about the foot of the trunk.
            const double rock = rng.range(0.6, 1.1), roll = rng.range(1.2, 2.2);
            // Only the roll is wanted, so the keys of the vertical movement are taken out again.
            // The tree's origin is its foot, which is the point it then turns about.
            OJson sway = bobAndRock(0, 0, roll, rock);
            sway.erase("CheckForSin_Y_Move");
            sway.erase("MovementDistance");
            sway.erase("MovementFrequency");
            addComponent(c, sway);
        } else if (startsWith(name, "Tree")) {
            // The component goes on the crown, where the renderer is, rather than on the tree
            // itself, which has none.
            if (OJson* crown = childNamed(c, "Crown"))
                addComponent(*crown,
                             forest ? randomLook({"#4C8A3E", "#3F7A35", "#5A9444"})
                                    : randomLook({"#4E9A42", "#5CA64B", "#3F8A3A", "#7DAF3F"}));
        } else if (startsWith(name, "Boat")) {
            const double rock = rng.range(0.7, 1.2), roll = rng.range(3, 5),
                         bob = rng.range(1.0, 1.6);
            addComponent(c, bobAndRock(0.18, bob, roll, rock));
            if (OJson* hull = childNamed(c, "Hull"))
                addComponent(*hull, randomLook({"#C8452F", "#2F5D8C", "#F2F2F2", "#2E8B57"}));
        } else if (startsWith(name, "Buoy")) {
            const double rock = rng.range(1.0, 1.6), roll = rng.range(6, 10),
                         bob = rng.range(1.4, 2.2);
            addComponent(c, bobAndRock(0.12, bob, roll, rock));
            addComponent(c, randomLook({"#E8452C", "#F5C542", "#F2F2F2"}));
        } else if (name == "Lighthouse") {
            // The lamp's beam sweeps round.
            if (OJson* lamp = childNamed(c, "Lamp")) {
                // Made a child of the lamp, so it turns about the lamp's centre; at 14 m long it
                // reaches out 7 m on both sides.
                OJson beam =
                    meshObject("Beam", vec(0, 0, 0), "Box", vec(0.35, 0.35, 14), "#FFF3B0", false);
                beam["components"][1]["material"] = unlit("#FFF3B0");
                beam["components"].push_back(
                    {{"type", "ObjectRotate"}, {"speedVector", vec(0, 60, 0)}});
                (*lamp)["children"] = OJson::array({beam});
            }
        }
    }
    // Windmills on the meadows' far fields.
    if (!sea && !forest) {
        int n = 0;
        for (double x = x0 + rng.range(30, 70); x < x1; x += rng.range(110, 160)) {
            double y;
            // A refused spot is passed over before speed and distance are drawn, so the ground's
            // shape also affects the numbers that later windmills and the clouds receive.
            if (!steadyGround(info, x, &y)) continue;
            const double speed = rng.range(30, 50), z = rng.range(28, 36);
            children.push_back(windmill("Windmill" + std::to_string(n++), x, y, z, speed));
        }
    }
    // Clouds drifting over the hills; unlit, so they read as flat puffs.
    static const char* clouds[] = {"#FFFFFF", "#F3F6FA", "#E6ECF3"};
    int n = 0;
    for (double x = x0 + rng.range(0, 40); x < x1 + 60; x += rng.range(45, 80)) {
        const double z = rng.range(far0 + 10, far1 + 40);
        OJson cloud = meshObject("Cloud" + std::to_string(n++), vec(x, maxY + rng.range(26, 40), z),
                                 "Sphere", vec(1, 1, 1), clouds[0], false);
        // A sphere's size is its diameter: the scale flattens it into a puff.
        const double height = rng.range(4, 6), width = rng.range(14, 22);
        // The sphere has a size of 1, so the scale is its real size in metres: 14 to 22 wide, 4 to
        // 6 high and 2 deep.
        cloud["scale"] = vec(width, height, 2);
        cloud["components"][1]["material"] = unlit(clouds[0]);
        OJson looks = OJson::array();
        for (const char* c : clouds) looks.push_back(unlit(c));
        // The fixed white set above remains as the look when this component is taken out again, as
        // happens for course pieces.
        cloud["components"].push_back({{"type", "MaterialRandomChanger"}, {"materials", looks}});
        cloud["components"].push_back(
            {{"type", "AutoMoveAndRotate"},
             {"moveUnitsPerSecond",
              {{"value", vec(rng.range(0.4, 0.9), 0, 0)}, {"space", "World"}}}});
        children.push_back(cloud);
    }
}

// The scenery beside a course from x0 to x1. A course piece (`piece`) gets only what stands
// within its own length, so that pieces chained end to end show no seam: no hills reaching past
// its ends, no lighthouse, and open water only as wide as the piece.
OJson sceneryObject(const LevelDesc& desc, const Look& look, const CourseInfo& info, double x0,
                    double x1, double minY, double maxY, double lowestDeck, bool piece = false) {
    // The order of the draws below decides the result. Adding, removing or swapping one changes
    // what comes after it in levels that are otherwise the same.
    Rng rng(desc.seed * 7919u + unsigned(desc.number));
    OJson children = OJson::array();
    const bool sea = desc.area == "sea", forest = desc.area == "forest";
    const double far0 = sea ? 90 : 55, far1 = sea ? 150 : 85;
    // With the lowest deck at 0 the water lies at -1.4. Pit floors are not part of lowestDeck, so
    // a deep gap does not lower the sea.
    const double water = lowestDeck - 1.4;  // the sea, below the lowest pier
    double hillBase = std::min(minY - 2, -4.0);
    if (!piece) {
        // On land the hills grow with the course: with a highest point of 10 the near ones are 9
        // to 17 high and the far ones 16 to 30, so they still show behind it. At sea they follow
        // the water level instead and stay low.
        children.push_back(hillsObject("HillsNear", x0 - 60, x1 + 60, far0, hillBase,
                                       sea ? water - 2 : maxY * 0.5 + 4,
                                       sea ? water + 5 : maxY * 0.5 + 12, look.hillsNear, rng));
        children.push_back(hillsObject("HillsFar", x0 - 90, x1 + 90, far1, hillBase,
                                       sea ? water - 1 : maxY * 0.6 + 10,
                                       sea ? water + 9 : maxY * 0.6 + 24, look.hillsFar, rng));
    }
    int n = 0;
    // One counter is shared by the different kinds, so the numbers in the names run on, as in
    // Pine0, Tree1, Pine2.
    auto id = [&](const char* base) { return std::string(base) + std::to_string(n++); };
    if (sea) {
        // Open water round the pier, and the pier's posts standing in it.
        // In tiles: the bend moves each corner by its own depth in view, and one box hundreds
        // of metres wide would fold over.
        OJson sea;
        sea["name"] = "Sea";
        sea["children"] = OJson::array();
        const double margin = piece ? 0 : 200;  // a piece is only as wide as itself
        const double seaX0 = x0 - margin, seaX1 = x1 + margin;
        // Rounds the number of tiles up and then shrinks them to fit: a width of 90 takes 3 tiles
        // of 30. Tiles are therefore at most 40 wide, and they end exactly at the edges, which a
        // course piece needs to meet its neighbour.
        const int across = std::max(1, int(std::ceil((seaX1 - seaX0) / 40)));
        const double tile = (seaX1 - seaX0) / across;  // the tiles end where the sea does
        for (int i = 0; i < across; ++i)
            for (int k = 0; k < 4; ++k) {
                // Four rows run back from z = -20, each as deep as a tile is wide. The box is 0.2
                // thick and set 0.1 down, so its top is the water level.
                OJson t =
                    meshObject("Tile" + std::to_string(i * 4 + k),
                               vec(seaX0 + (i + 0.5) * tile, water - 0.1, -20 + (k + 0.5) * tile),
                               "Box", vec(tile, 0.2, tile), "#2A86C4", false);
                t["components"][1]["material"] = material("#2A86C4", 0.7);
                t["components"][1]["receiveShadows"] = true;
                sea["children"].push_back(t);
            }
        children.push_back(sea);
        for (double x = x0 + 2; x < x1; x += 8) {
            double y;
            if (!steadyGround(info, x, &y)) continue;
            // The post goes from 1.5 below the water up to the deck. With the deck at 0 and the
            // water at -1.4 it is 2.9 long and spans -2.9 to 0. Its radius of 0.12 puts it right
            // against the pier's front at z = -3.
            double h = y - water + 1.5;
            children.push_back(meshObject(id("Post"), vec(x, water + h / 2 - 1.5, -3.12),
                                          "Cylinder", vec(0.24, h, 0.24), "#4E3722", false));
        }
        // Sailing boats out in the bay: a hull and a sail.
        for (double x = x0 + rng.range(20, 60); x < x1; x += rng.range(70, 120)) {
            const double z = rng.range(35, 75);
            OJson sail;
            sail["name"] = "Sail";
            sail["components"] =
                OJson::array({{{"type", "MeshFilter"},
                               {"shape", "Prism"},
                               {"outline", OJson::array({{-1.4, 0.6}, {1.2, 0.6}, {-0.1, 5.2}})},
                               {"depth", 0.08},
                               {"frontZ", -0.04}},
                              {{"type", "MeshRenderer"},
                               {"material", material("#F7F4EA")},
                               {"castShadows", false}}});
            OJson boat;
            boat["name"] = id("Boat");
            // The boat's origin is on the water line, so bobbing and rolling are about the
            // surface.
            boat["position"] = vec(x, water, z);
            boat["children"] =
                OJson::array({meshObject("Hull", vec(0, 0.25, 0), "Box", vec(4, 0.7, 1.3),
                                         rng.next() < 0.5 ? "#C8452F" : "#2F5D8C", false),
                              sail});
            children.push_back(boat);
        }
        for (double x = x0 + rng.range(10, 30); x < x1; x += rng.range(25, 45)) {
            double z = rng.range(10, 40);
            children.push_back(meshObject(id("Buoy"), vec(x, water + 0.25, z), "Sphere",
                                          vec(0.7, 0.7, 0.7),
                                          rng.next() < 0.5 ? "#E8452C" : "#F5C542", false));
        }
        // A lighthouse beyond the finish.
        if (!piece) {
            OJson tower;
            tower["name"] = "Lighthouse";
            // Stands 18 m past the finish line. The names "Lighthouse" and "Lamp" are what
            // addAmbientMotion() looks for to add the beam.
            tower["position"] = vec(info.finishX + 18, water, 28);
            tower["children"] = OJson::array(
                {meshObject("Tower", vec(0, 6, 0), "Cylinder", vec(2.2, 12, 2.2), "#F4F4F4", false),
                 meshObject("Stripe", vec(0, 7, 0), "Cylinder", vec(2.25, 2, 2.25), "#D7322A",
                            false),
                 meshObject("Lamp", vec(0, 12.8, 0), "Cylinder", vec(1.6, 1.6, 1.6), "#FFE27A",
                            false)});
            children.push_back(tower);
        }
    } else {
        for (double x = x0 + rng.range(2, 8); x < x1;
             x += rng.range(forest ? 6 : 10, forest ? 13 : 22)) {
            double y;
            if (!steadyGround(info, x, &y)) continue;
            // Between 7 and 24 m back, which is behind the track yet still on the drawn ground of
            // the meadow and the forest, whose depth is 42.
            double z = rng.range(7, 24);
            double s = rng.range(0.85, 1.3);
            // Three trees in four of a forest are pines. In a meadow the first test already fails
            // and no number is drawn for it.
            if (forest && rng.next() < 0.75)
                children.push_back(
                    pineTree(id("Pine"), x, y, z, s, rng.next() < 0.5 ? "#2E6B34" : "#3C7A3A"));
            else {
                static const char* crowns[] = {"#4E9A42", "#5CA64B", "#3F8A3A"};
                // The remainder keeps the index inside the three colours even if the draw came out
                // as exactly 1.
                const char* crown = forest ? "#4C8A3E" : crowns[int(rng.next() * 3) % 3];
                children.push_back(roundTree(id("Tree"), x, y, z, s, crown));
            }
        }
        for (double x = x0 + rng.range(5, 15); x < x1; x += rng.range(18, 34)) {
            double y;
            if (!steadyGround(info, x, &y)) continue;
            double s = rng.range(0.6, 1.2);
            const double z = rng.range(4.5, 9);
            // Half of the meadow's spots get a bush and the rest a stone, while a forest gets
            // stones alone. Both are set lower than half their height, so they sit partly in the
            // ground: a stone of size 1 goes 0.2 deep.
            if (!forest && rng.next() < 0.5)
                children.push_back(meshObject(id("Bush"), vec(x, y + 0.3 * s, z), "Sphere",
                                              vec(1.8 * s, 1.1 * s, 1.4 * s), "#4F8F3C", false));
            else
                children.push_back(meshObject(id("Stone"), vec(x, y + 0.15 * s, z), "Sphere",
                                              vec(1.2 * s, 0.7 * s, 1.0 * s), "#8C857C", false));
        }
    }
    // Has to come after the loops above, because it finds its trees, boats and buoys by walking
    // the finished list.
    addAmbientMotion(desc, info, x0, x1, maxY, far0, far1, children);
    // A course piece keeps fixed colours: the spawner orders its pieces from the same random
    // numbers, and a piece's looks must not decide which piece comes next.
    if (piece)
        for (auto& c : children) dropComponents(c, "MaterialRandomChanger");
    OJson o;
    o["name"] = "Scenery";
    o["children"] = children;
    return o;
}

// ---- formatting ----------------------------------------------------------------------------

std::string scalar(const OJson& j) {
    // Fractions are cut to three places and trailing zeros dropped: 2.500 becomes 2.5 and 3.000
    // becomes 3. The point stops the trimming, so the zeros of 100.000 before it are kept. A tiny
    // negative value would leave "-0", which is turned into 0.
    if (j.is_number_float()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", j.get<double>());
        std::string s = buf;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
        return s;
    }
    return j.dump();
}

std::string inlineJson(const OJson& j) {
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) s += ", ";
            first = false;
            // The key is passed through the library's own writer, so quotes and special characters
            // in it are escaped.
            s += OJson(it.key()).dump() + ": " + inlineJson(it.value());
        }
        return s + "}";
    }
    if (j.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + inlineJson(j[i]);
        return s + "]";
    }
    return scalar(j);
}

void format(const OJson& j, int indent, int lead, std::string& out) {
    const int kWidth = 100;
    std::string flat = inlineJson(j);
    // `indent` is the depth of the block and `lead` the number of columns already used on the
    // line, which includes the key. A value of 60 characters after 30 used columns stays on the
    // line; one of 75 is broken up.
    if (!j.is_structured() || int(flat.size()) + lead <= kWidth) {
        out += flat;
        return;
    }
    std::string pad(size_t(indent + 2), ' ');
    if (j.is_object()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            std::string key = OJson(it.key()).dump() + ": ";
            out += pad + key;
            format(it.value(), indent + 2, indent + 2 + int(key.size()), out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(size_t(indent), ' ') + "}";
        return;
    }
    // Arrays of short items fill lines; others take a line each.
    bool shortItems = true;
    // Points of an outline such as [12.5, 0.325] are well below 24 characters, so a long outline
    // fills its lines instead of taking one for each point.
    for (auto& e : j)
        if (inlineJson(e).size() > 24) shortItems = false;
    out += "[\n";
    if (shortItems) {
        std::string line = pad;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string item = inlineJson(j[i]) + (i + 1 < j.size() ? "," : "");
            // The first test keeps an empty line from being written out when a single item is
            // already too wide for it.
            if (line.size() > pad.size() && line.size() + 1 + item.size() > size_t(kWidth)) {
                out += line + "\n";
                line = pad;
            }
            line += (line.size() > pad.size() ? " " : "") + item;
        }
        out += line + "\n";
    } else {
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            format(j[i], indent + 2, indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
    }
    out += std::string(size_t(indent), ' ') + "]";
}

}  // namespace

double CourseInfo::groundY(double x) const {
    // Where several segments share an x, the highest one counts: at the upright edge of a pit the
    // answer is the rim, not the floor. Inside the pit it is the floor. Left or right of the
    // outline the height of its nearest end is used, and an empty outline gives -1e9.
    double best = -1e9;
    bool found = false;
    for (size_t i = 0; i + 1 < ground.size(); ++i) {
        const auto &a = ground[i], &b = ground[i + 1];
        double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        if (x < lo || x > hi) continue;
        // An upright segment has no width to divide by, so its higher end is taken. Otherwise the
        // height is interpolated: from (0, 0) to (4, 2), x = 1 gives 0.5.
        double y =
            hi - lo < 1e-9 ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        best = found ? std::max(best, y) : y;
        found = true;
    }
    if (!found && !ground.empty()) return x < ground.front().x ? ground.front().y : ground.back().y;
    return best;
}

std::string levelName(int n) {
    // Pads to two digits, so 7 gives Level07 and 100 gives Level100.
    char buf[16];
    std::snprintf(buf, sizeof buf, "Level%02d", n);
    return buf;
}

bool readJsonFile(const std::string& path, OJson* out, std::string* error) {
    std::ifstream in(path);
    if (!in) return fail(error, path + ": cannot read the file");
    try {
        *out = OJson::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        return fail(error, path + ": " + e.what());
    }
    return true;
}

bool readCourses(const std::string& path, std::vector<LevelDesc>* out, std::string* error) {
    // Reads and parses first; the checks are left to the overload below, which also takes a tree
    // that is already in memory. The path is passed on for its messages alone.
    OJson j;
    return readJsonFile(path, &j, error) && readCourses(j, path, out, error);
}

bool readCourses(const OJson& j, const std::string& path, std::vector<LevelDesc>* out,
                 std::string* error) {
    if (!j.contains("levels") || !j["levels"].is_array())
        return fail(error, path + ": expected {\"levels\": [...]}");
    if (j["levels"].size() > size_t(kMaxLevels))
        return fail(error, path + ": " + std::to_string(j["levels"].size()) + " levels; at most " +
                               std::to_string(kMaxLevels));
    // Old contents are dropped once the list itself is known to be good. If a later entry fails,
    // *out holds the levels read before it, so the result must not be used after a false.
    out->clear();
    int n = 0;
    for (auto& l : j["levels"]) {
        ++n;
        LevelDesc d;
        d.number = n;
        const std::string where = path + ": level " + std::to_string(n) + ": ";
        // A whole number of the file within [lo, hi], else a message naming the field.
        auto whole = [&](const char* key, long long lo, long long hi, long long def, long long* v) {
            // A missing key takes the default, which is not checked against the range: 3 for
            // lives, and the level's own number for the seed, so that levels without a seed still
            // differ.
            if (!l.contains(key)) return *v = def, true;
            const OJson& x = l[key];
            bool inRange = false;
            // Large positive numbers are compared as unsigned, since one beyond the signed range
            // would turn negative if converted first and could slip past the upper limit.
            // Fractions, texts and true or false match neither branch and are refused.
            if (x.is_number_unsigned()) {
                const unsigned long long u = x.get<unsigned long long>();
                inRange = u <= (unsigned long long)hi && (long long)u >= lo;
            } else if (x.is_number_integer()) {
                inRange = x.get<long long>() >= lo && x.get<long long>() <= hi;
            }
            if (!inRange)
                return fail(error, where + key + " must be a whole number from " +
                                       std::to_string(lo) + " to " + std::to_string(hi));
            *v = x.get<long long>();
            return true;
        };
        long long lives = 0, seed = 0;
        try {
            // Tested before the fields are read, so that a level which is not an object gets this
            // message rather than one from the library. Missing keys and wrong types further down
            // throw and are reported by the catch below.
            if (!l.is_object())
                return fail(error, where + "expected {\"area\": ..., \"course\": [...]}");
            d.area = l.at("area").get<std::string>();
            if (!whole("lives", 1, kMaxLives, 3, &lives) ||
                !whole("seed", 0, 4294967295LL, n, &seed))
                return false;
            d.lives = int(lives);
            d.seed = unsigned(seed);
            d.briefing = l.value("briefing", std::string());
            const OJson& course = l.at("course");
            if (!course.is_array()) return fail(error, where + "course must be a list of pieces");
            if (course.size() > size_t(kMaxPieces))
                return fail(error, where + std::to_string(course.size()) +
                                       " course pieces; at most " + std::to_string(kMaxPieces));
            for (auto& c : course) d.course.push_back(c.get<std::string>());
        } catch (const std::exception& e) {
            return fail(error, where + e.what());
        }
        if (d.area != "meadow" && d.area != "forest" && d.area != "sea")
            return fail(error,
                        path + ": level " + std::to_string(n) + ": area is meadow, forest or sea");
        out->push_back(std::move(d));
    }
    return true;
}

bool buildLevel(const LevelDesc& desc, OJson* level, CourseInfo* info, std::string* error) {
    const Look& look = lookOf(desc.area);
    const bool sea = desc.area == "sea";
    const std::string name = levelName(desc.number);
    Builder b;
    // A wall behind the start, then the lead-in to the start point at x = 0.
    b.pts.push_back({-20, 9});
    b.pts.push_back({-14, 9});
    b.to(-13, 0);
    b.to(0, 0);
    // Checked here as well as in the reader, because a description can also be filled in by other
    // code.
    if (desc.course.size() > size_t(kMaxPieces))
        return fail(error, name + ": more than " + std::to_string(kMaxPieces) + " course pieces");
    for (const auto& piece : desc.course) {
        std::string err;
        if (!apply(b, piece, sea, &err)) return fail(error, name + ": " + err);
        // Tested after each step rather than at the end, so a course that has grown too long stops
        // before more points are added.
        if (b.x > kMaxCourseLength)
            return fail(error, name + ": '" + piece + "': the course is longer than " +
                                   std::to_string(int(kMaxCourseLength)) + " m");
    }
    if (!b.finished) return fail(error, name + ": the course has no finish");
    // Run-out past the finish: level ground for longer than a bike at full speed covers before
    // the level-complete panel, then a rounded bank that sends it back rather than a wall it
    // could stand up against, and a wall behind.
    b.to(b.x + kRunOut, b.y);
    const double bankX = b.x, bankY = b.y;
    // Twelve chords of 7.5 degrees each, level at the foot and upright at the top. With the finish
    // at x = 100 and height 0 the run-out ends at 170, the bank at (180, 10) and the ground at
    // 184.
    for (int i = 1; i <= 12; ++i) {
        const double a = 0.5 * kPi * i / 12;  // a quarter circle of radius 10
        b.to(bankX + 10 * std::sin(a), bankY + 10 * (1 - std::cos(a)));
    }
    b.to(b.x + 4, b.y);

    // Must be complete before the objects are made: checkpoints, beams and scenery call
    // ci.groundY(), and the scenery also reads the gaps and the finish.
    CourseInfo ci;
    ci.ground = b.pts;
    ci.startX = 0;
    ci.finishX = b.finish.x;
    for (auto& c : b.checkpoints) ci.checkpoints.push_back(c.x);
    ci.pieces = b.pieceStarts;
    for (auto& p : b.pits) ci.gaps.push_back({p.x0, p.x1});
    for (auto& o : b.obstacles) {
        Footprint f = footprint(o);
        // Left edge, right edge and top, taken from the same footprint as the collider: a crate of
        // scale 1 at x = 20 on ground at 0 gives 19.6, 20.4 and 0.8.
        ci.obstacles.push_back({o.x - f.halfW, o.x + f.halfW, o.y + f.height});
    }

    // These include the wall behind the start and the bank after the finish, so maxY of a level is
    // at least 9, and pit floors count towards minY. The bottom of the ground and the height of
    // the hills and clouds are taken from them.
    double minY = 0, maxY = 0;
    for (auto& p : b.pts) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }

    OJson root;
    root["name"] = name;
    root["components"] =
        OJson::array({{{"type", "LevelObject"}}, {{"type", "LivesAder"}, {"Lives", desc.lives}}});
    OJson children = OJson::array();
    children.push_back(environmentObject(look));
    children.push_back(
        {{"name", "StartSpawnPoint"}, {"tag", "StartSpawnPoint"}, {"position", vec(0, 0.05, 0)}});
    children.push_back(groundObject(b.pts, look, minY - 4));
    // Counted up before use and set back for each kind, so the names begin at 1: CheckPoint1,
    // Log1, FallZone1, Beam1. The obstacles share one count, so a crate that comes after Log1 is
    // Crate2.
    int i = 0;
    for (auto& c : b.checkpoints) children.push_back(checkpointObject(++i, c, name, ci));
    i = 0;
    for (auto& o : b.obstacles) children.push_back(obstacleObject(++i, o));
    i = 0;
    for (auto& p : b.pits) children.push_back(fallZoneObject(++i, p));
    i = 0;
    for (auto& beam : b.beams) children.push_back(beamObject(++i, beam, ci.groundY(beam.x)));
    children.push_back(finishObject(b.finish));
    children.push_back(sceneryObject(desc, look, ci, -20, b.x, minY, maxY, b.lowestDeck));
    root["children"] = children;
    // Everything of the level draws with the shaders the curved world bends, the course with
    // its backdrop, so that nothing stands off the ground it is on. The bend grows with the
    // square of the depth in view: where the bike rides, about ten metres from the camera, it
    // moves the picture by a few centimetres, while the distance falls away. Colliders are not
    // bent.
    bendMaterials(root);
    *level = std::move(root);
    // Both results are written only here at the end, so a failed build leaves the caller's values
    // as they were; info may be null.
    if (info) *info = std::move(ci);
    return true;
}

bool readPieces(const std::string& path, std::vector<PieceDesc>* out, std::string* error) {
    OJson j;
    if (!readJsonFile(path, &j, error)) return false;
    if (!j.contains("pieces") || !j["pieces"].is_array())
        return fail(error, path + ": expected {\"pieces\": [...]}");
    if (j["pieces"].size() > size_t(kMaxCoursePieces))
        return fail(error, path + ": " + std::to_string(j["pieces"].size()) + " pieces; at most " +
                               std::to_string(kMaxCoursePieces));
    // As with the levels, a failure further down leaves the pieces read so far in *out.
    out->clear();
    int n = 0;
    for (auto& p : j["pieces"]) {
        ++n;
        const std::string where = path + ": piece " + std::to_string(n) + ": ";
        PieceDesc d;
        try {
            if (!p.is_object())
                return fail(error, where + "expected {\"name\": ..., \"course\": [...]}");
            d.name = p.at("name").get<std::string>();
            d.list = p.at("list").get<std::string>();
            d.area = p.value("area", std::string("meadow"));
            if (p.contains("seed")) {
                const OJson& s = p["seed"];
                // The parser stores a whole number without a minus sign as unsigned, so this one
                // test turns away negative numbers and fractions; the second keeps the value
                // within 32 bits.
                if (!s.is_number_unsigned() || s.get<unsigned long long>() > 4294967295ULL)
                    return fail(error, where + "seed must be a whole number from 0 to 4294967295");
                d.seed = unsigned(s.get<unsigned long long>());
            } else {
                // The position in the file serves as the seed, so inserting a piece changes the
                // scenery of later ones that have no seed of their own.
                d.seed = unsigned(n);
            }
            const OJson& course = p.at("course");
            if (!course.is_array()) return fail(error, where + "course must be a list of pieces");
            if (course.size() > size_t(kMaxPieces))
                return fail(error, where + std::to_string(course.size()) +
                                       " course pieces; at most " + std::to_string(kMaxPieces));
            for (auto& c : course) d.course.push_back(c.get<std::string>());
        } catch (const std::exception& e) {
            return fail(error, where + e.what());
        }
        // The name becomes a file name: nothing that could leave the folder.
        const bool plain = !d.name.empty() && d.name.size() <= 64 &&
                           std::all_of(d.name.begin(), d.name.end(), [](char c) {
                               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                      (c >= '0' && c <= '9') || c == '_';
                           });
        if (!plain)
            return fail(error,
                        where + "the name '" + d.name + "' must be 1 to 64 letters, digits or _");
        // Names must be unique because each one becomes a file name, and a second piece would
        // overwrite the first.
        for (const auto& other : *out)
            if (other.name == d.name) return fail(error, where + "a second piece named " + d.name);
        if (d.list != "start" && d.list != "easy" && d.list != "hard")
            return fail(error, where + "list is start, easy or hard");
        if (d.area != "meadow" && d.area != "forest" && d.area != "sea")
            return fail(error, where + "area is meadow, forest or sea");
        out->push_back(std::move(d));
    }
    return true;
}

bool buildPiece(const PieceDesc& desc, OJson* piece, CourseInfo* info, std::string* error) {
    const Look& look = lookOf(desc.area);
    const bool sea = desc.area == "sea", start = desc.list == "start";
    const std::string& name = desc.name;
    Builder b;
    if (start) {
        // A wall behind the start point, as a level has.
        b.pts.push_back({-20, 9});
        b.pts.push_back({-14, 9});
        b.to(-13, 0);
    }
    // For a piece that is not a start piece this is the first point of the outline, so its ground
    // begins exactly at x = 0.
    b.to(0, 0);
    // Level ground first, with the piece's checkpoint: a bike put back here stands on the flat.
    if (!start) b.checkpoints.push_back({0.5, 0});
    // The level lead-in is part of the piece: the steps begin at this x, and the length limit
    // below counts it in.
    b.to(kPieceLeadIn, 0);
    if (desc.course.size() > size_t(kMaxPieces))
        return fail(error, name + ": more than " + std::to_string(kMaxPieces) + " course pieces");
    for (const auto& step : desc.course) {
        std::string err;
        // Refused before apply() sees it, as apply() would accept it and mark the course as
        // finished. A blank step passes this test and is reported by apply() instead.
        if (words(step).size() && words(step)[0] == "finish")
            return fail(error, name + ": '" + step + "': a course piece has no finish");
        if (!apply(b, step, sea, &err)) return fail(error, name + ": " + err);
        if (b.x > kMaxPieceLength)
            return fail(error, name + ": '" + step + "': the piece is longer than " +
                                   std::to_string(int(kMaxPieceLength)) + " m");
    }
    // Pieces chain in any order, so every one must end where it began: at height 0.
    if (std::fabs(b.y) > 1e-6) {
        char at[64];
        std::snprintf(at, sizeof at, "%.3f", b.y);
        return fail(error, name + ": the piece ends at height " + at +
                               "; it must end at 0, where the next piece begins");
    }
    const double length = b.x;

    CourseInfo ci;
    ci.ground = b.pts;
    ci.startX = 0;
    // A piece has no finish line, so its far end takes that role.
    ci.finishX = length;
    for (auto& c : b.checkpoints) ci.checkpoints.push_back(c.x);
    ci.pieces = b.pieceStarts;
    for (auto& p : b.pits) ci.gaps.push_back({p.x0, p.x1});
    for (auto& o : b.obstacles) {
        Footprint f = footprint(o);
        ci.obstacles.push_back({o.x - f.halfW, o.x + f.halfW, o.y + f.height});
    }
    double minY = 0, maxY = 0;
    for (auto& p : b.pts) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }

    OJson root;
    root["name"] = name;
    root["components"] =
        OJson::array({{{"type", "CoursePiece"}, {"Piece", name}, {"Hard", desc.list == "hard"}}});
    OJson children = OJson::array();
    // The start piece carries the area's sky and light for the whole ride.
    if (start) children.push_back(environmentObject(look));
    if (start)
        children.push_back({{"name", "StartSpawnPoint"},
                            {"tag", "StartSpawnPoint"},
                            {"position", vec(0, 0.05, 0)}});
    // The ground reaches as deep as every piece's, so that the seams line up below too.
    children.push_back(groundObject(b.pts, look, std::min(minY - 4, kPieceBottom)));
    int i = 0;
    for (auto& c : b.checkpoints)
        children.push_back(checkpointObject(++i, c, name, ci, /*signal=*/false));
    i = 0;
    for (auto& o : b.obstacles) children.push_back(obstacleObject(++i, o));
    i = 0;
    for (auto& p : b.pits) children.push_back(fallZoneObject(++i, p));
    i = 0;
    for (auto& beam : b.beams) children.push_back(beamObject(++i, beam, ci.groundY(beam.x)));
    // Wraps the piece as a level so that the same scenery code can be used. The number is fixed at
    // 1, which leaves the seed and the area to decide the looks; the lives and the empty texts are
    // not read there.
    LevelDesc look_of{1, desc.area, 3, "", {}, desc.seed};
    children.push_back(sceneryObject(look_of, look, ci, start ? -20 : 0, length, minY, maxY,
                                     b.lowestDeck, /*piece=*/true));
    // Marks the point where the next piece is joined on. It lies at height 0, which the check
    // above has made sure is also the height of the ground.
    children.push_back({{"name", "End"}, {"position", vec(length, 0, 0)}});
    root["children"] = children;
    bendMaterials(root);  // pieces bend with the curved world, as the levels do
    *piece = std::move(root);
    if (info) *info = std::move(ci);
    return true;
}

std::string formatJson(const OJson& j) {
    // The text ends with a line break, and the same tree gives the same text each time, so files
    // written again without a change stay identical.
    std::string out;
    format(j, 0, 0, out);
    return out + "\n";
}

}  // namespace levels
