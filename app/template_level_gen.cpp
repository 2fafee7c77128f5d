/*
 * Builds the scenes of Challenge mode from a JSON list of courses. readChallengeCourses checks the
 * list; buildChallengeScene has buildLevel make the course, strips and renames it, dresses it for
 * its area and sets the camera, lights, rider, controller and UI around it. The scenery functions
 * only append objects to a separate array, which is joined to the course's Scenery at the end.
 * They place things along x by asking CourseInfo for the ground height and the gaps, and draw
 * their random numbers from a generator seeded by the course.
 */
#include "app/template_level_gen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace levels {

namespace {

// The areas' own scenery draws numbers of its own, apart from the course's.
constexpr unsigned kAreaRngMul = 2246822519u, kAreaRngAdd = 977u;

// ---- small JSON helpers (the scenery's own; the course comes from buildLevel) ---------------

double r3(double v) {
    // Rounds to three decimals, so 1.23456 becomes 1.235.
    double r = std::round(v * 1000.0) / 1000.0;
    // A small negative such as -0.0004 rounds to minus zero, which would be written as -0.0; this
    // turns it into plain 0.0.
    return r == 0 ? 0.0 : r;
}

OJson vec(double x, double y, double z) {
    return OJson::array({r3(x), r3(y), r3(z)});
}

OJson material(const std::string& color, double gloss = 0.1, const char* shader = "Standard") {
    OJson m;
    m["shader"] = shader;
    m["color"] = color;
    // Only the Standard shader gets a gloss entry; for "Unlit" the gloss argument has no effect.
    if (std::string(shader) == "Standard") m["floats"] = {{"_Glossiness", gloss}};
    return m;
}

OJson mesh(const std::string& name, OJson pos, const std::string& shape, OJson size, OJson mat,
           bool shadows = false) {
    OJson o;
    o["name"] = name;
    o["position"] = std::move(pos);
    OJson mr = {{"type", "MeshRenderer"}, {"material", std::move(mat)}};
    // The key is written only to switch shadows off. With shadows true it is left out and the
    // renderer's default holds.
    if (!shadows) mr["castShadows"] = false;
    o["components"] =
        OJson::array({{{"type", "MeshFilter"}, {"shape", shape}, {"size", std::move(size)}}, mr});
    return o;
}

// The children's positions are relative to pos, so a whole hangar or plane is moved by this one
// vector.
OJson group(const std::string& name, OJson pos, OJson children) {
    OJson o;
    o["name"] = name;
    o["position"] = std::move(pos);
    o["children"] = std::move(children);
    return o;
}

// Ground that is level enough to stand something on, away from the pits.
bool steady(const CourseInfo& info, double x, double half, double* y) {
    // Samples the ground at both ends and the middle only; a bump between these points goes
    // unnoticed.
    const double a = info.groundY(x - half), b = info.groundY(x), c = info.groundY(x + half);
    // Keeps 2 units clear of each gap. With a gap from 20 to 25 and a half width of 2.2, centres
    // between 15.8 and 29.2 are refused.
    for (auto& g : info.gaps)
        if (x + half > g.first - 2 && x - half < g.second + 2) return false;
    // Each end may differ from the middle by up to 0.6. The lowest of the three heights is then
    // used, so on a slope the object sinks in a little rather than hovering. y is written only on
    // success.
    if (std::fabs(a - b) > 0.6 || std::fabs(c - b) > 0.6) return false;
    *y = std::min({a, b, c});
    return true;
}

bool nearStartOrFinish(const CourseInfo& info, double x, double room) {
    // The start is taken to be at x = 0.
    return std::fabs(x - info.finishX) < room || std::fabs(x) < room;
}

// ---- the looks -------------------------------------------------------------------------------

// The airport is built on the meadow's course and recoloured: tarmac for grass, concrete for
// earth, a paler sky and the grey-green of mown verges for the hills.
const std::map<std::string, std::string> kAirportColours = {
    {"#66AC49", "#4E535A"}, {"#8A5A3C", "#8C8A84"}, {"#3F86DA", "#5E9ED8"}, {"#D4EAF7", "#EEF2F4"},
    {"#A8CF92", "#A9B3A6"}, {"#86B972", "#93A88C"}, {"#AFCFC0", "#BFCCCA"}};

void recolour(OJson& j, const std::map<std::string, std::string>& colours) {
    // Each string value is looked up whole and with exact case, and keys are left alone. No new
    // colour is itself a key of the table, so a second pass would change nothing.
    if (j.is_string()) {
        auto it = colours.find(j.get<std::string>());
        if (it != colours.end()) j = it->second;
    } else if (j.is_structured()) {
        for (auto& v : j) recolour(v, colours);
    }
}

// Hangars, a control tower, parked aircraft, a windsock, runway markings and edge lights.
void airportScenery(const ChallengeLevel& lvl, const CourseInfo& info, OJson& out) {
    // The seed depends only on the course's seed and number. The three areas use different factors
    // (31, 53 and 71), so the same course gets other draws in each. An added or removed draw
    // shifts the ones after it.
    Rng rng(lvl.course.seed * 31u + unsigned(lvl.course.number), kAreaRngMul, kAreaRngAdd);
    int n = 0;
    // One counter serves all the base names, so no two names made here are equal, even across
    // kinds.
    auto id = [&](const char* base) { return std::string(base) + std::to_string(n++); };
    // Scenery runs 70 units past the finish, so the view beyond the line is not empty.
    const double end = info.finishX + 70;
    // Edge lights along the front of the runway, blue, and amber ones at the back edge.
    for (double x = 2; x < end; x += 6) {
        double y;
        // A skipped place makes no draws. In the loops below that draw after this check, a change
        // to steady() therefore also changes what follows.
        if (!steady(info, x, 0.3, &y)) continue;
        out.push_back(mesh(id("EdgeLight"), vec(x, y + 0.12, -2.7), "Sphere", vec(0.22, 0.22, 0.22),
                           material("#4FA3FF", 0, "Unlit")));
        out.push_back(mesh(id("EdgeLight"), vec(x + 3, y + 0.12, 3.2), "Sphere",
                           vec(0.22, 0.22, 0.22), material("#FFC247", 0, "Unlit")));
    }
    // The centre line: white dashes across the runway behind the track.
    for (double x = 4; x < end; x += 9) {
        double y;
        if (!steady(info, x, 2.2, &y)) continue;
        // The dash is 0.04 thick and centred 0.02 up, so it lies on the ground. Its 4.5 length in
        // steps of 9 leaves equal gaps.
        out.push_back(mesh(id("Dash"), vec(x, y + 0.02, 9), "Box", vec(4.5, 0.04, 0.5),
                           material("#F4F4F0", 0.2)));
    }
    // Hangars behind the runway: a box with a curved roof and a dark door.
    for (double x = rng.range(10, 40); x < end; x += rng.range(55, 85)) {
        // The step of at least 55 exceeds the hangar's length of 22, so hangars cannot overlap
        // each other.
        double y;
        if (!steady(info, x, 8, &y)) continue;
        const double z = rng.range(24, 32);
        const char* wall = rng.next() < 0.5 ? "#C9CED3" : "#B7C2CC";
        // A half-buried cylinder along the hangar: an arched roof flush with the walls.
        // Its ends stand a little proud of the walls, so the two faces never fight.
        OJson roof =
            mesh("Roof", vec(0, 8, 0), "Cylinder", vec(6, 22.6, 14.2), material("#8E99A4"));
        // The turn lays the cylinder's 22.6 length along x and stands its width of 6 upright.
        // Centred at height 8, the top of the walls, it rises 3 above them; it passes the 22 long
        // walls by 0.3 at each end.
        roof["rotation"] = vec(0, 0, 90);
        out.push_back(group(
            id("Hangar"), vec(x, y, z),
            OJson::array(
                {mesh("Walls", vec(0, 4, 0), "Box", vec(22, 8, 14), material(wall), true), roof,
                 mesh("Door", vec(0, 3.2, -7.02), "Box", vec(14, 6.4, 0.1), material("#3B434C")),
                 mesh("Sign", vec(0, 7.2, -7.05), "Box", vec(8, 0.9, 0.1),
                      material("#FF8A1F", 0, "Unlit"))})));
    }
    // A control tower behind the hangars near the start.
    {
        // The tower has one fixed place and is not tested with steady(). Its parts are stacked by
        // their centres: the shaft reaches 14, the cab spans 13.8 to 16.2 and the cap 16.2 to
        // 16.8, so a change in one height means moving the parts above it.
        double y = info.groundY(-10);
        out.push_back(group(
            "ControlTower", vec(-10, y, 40),
            OJson::array(
                {mesh("Shaft", vec(0, 7, 0), "Cylinder", vec(2.6, 14, 2.6), material("#E6E2DA"),
                      true),
                 mesh("Cab", vec(0, 15, 0), "Cylinder", vec(5, 2.4, 5), material("#2D5F86", 0.7)),
                 mesh("Cap", vec(0, 16.5, 0), "Cylinder", vec(5.6, 0.6, 5.6), material("#D9D4CA")),
                 mesh("Beacon", vec(0, 17.2, 0), "Sphere", vec(0.6, 0.6, 0.6),
                      material("#FF4A3A", 0, "Unlit"))})));
    }
    // Parked aircraft between the hangars and the runway.
    for (double x = rng.range(30, 60); x < end; x += rng.range(70, 110)) {
        double y;
        if (!steady(info, x, 6, &y)) continue;
        const double z = rng.range(14, 19);
        const char* livery = rng.next() < 0.5 ? "#D23A2A" : "#2F6DB5";
        // Laid along x, the 11 long body ends at 5.5, where the nose sphere at 5.6 rounds it off.
        // Its underside is at 0.8, which is just the top of the gear.
        OJson body = mesh("Fuselage", vec(0, 1.6, 0), "Cylinder", vec(1.6, 11, 1.6),
                          material("#F2F2F2", 0.5), true);
        body["rotation"] = vec(0, 0, 90);
        OJson nose =
            mesh("Nose", vec(5.6, 1.6, 0), "Sphere", vec(1.6, 1.6, 1.6), material("#F2F2F2", 0.5));
        out.push_back(group(
            id("Plane"), vec(x, y, z),
            OJson::array(
                {body, nose,
                 mesh("Wings", vec(0.4, 1.3, 0), "Box", vec(2.2, 0.16, 12), material(livery)),
                 mesh("Tailplane", vec(-4.8, 1.9, 0), "Box", vec(1.2, 0.12, 4), material(livery)),
                 mesh("Fin", vec(-4.9, 3, 0), "Box", vec(1.4, 2.2, 0.14), material(livery)),
                 mesh("Stripe", vec(0, 1.8, -0.81), "Box", vec(8, 0.3, 0.02), material(livery)),
                 mesh("Gear", vec(0.5, 0.4, 0), "Box", vec(0.3, 0.8, 2.4), material("#333333"))})));
    }
    // A windsock beside the finish.
    {
        // Placed without a steady() test, as there is exactly one and it belongs near the finish.
        const double x = info.finishX + 12, y = info.groundY(x);
        OJson sock =
            mesh("Sock", vec(1.1, 4.6, 0), "Cylinder", vec(0.6, 2.2, 0.6), material("#FF7A1A"));
        // Ten degrees short of level, so the sock hangs at a slight slant. Half its 2.2 length is
        // the 1.1 offset, which brings one end to the pole.
        sock["rotation"] = vec(0, 0, 80);
        out.push_back(group("Windsock", vec(x, y, 6),
                            OJson::array({mesh("Pole", vec(0, 2.4, 0), "Cylinder",
                                               vec(0.14, 4.8, 0.14), material("#DDDDDD")),
                                          sock})));
    }
}

// Fallen logs and mud patches beside the track, and mushrooms under the trees.
void forestScenery(const ChallengeLevel& lvl, const CourseInfo& info, OJson& out) {
    // Its own factor of 53 keeps these draws apart from those of the other areas.
    Rng rng(lvl.course.seed * 53u + unsigned(lvl.course.number), kAreaRngMul, kAreaRngAdd);
    int n = 0;
    auto id = [&](const char* base) { return std::string(base) + std::to_string(n++); };
    const double end = info.finishX + 70;
    for (double x = rng.range(6, 14); x < end; x += rng.range(14, 24)) {
        double y;
        // The room of 4 matters at the finish; the first log stands at 6 or beyond, so the start
        // is clear already.
        if (!steady(info, x, 2.5, &y) || nearStartOrFinish(info, x, 4)) continue;
        // One draw a statement, so that every compiler draws them in the same order.
        const double length = rng.range(3, 5), z = rng.range(4, 8);
        OJson log = mesh(id("FallenLog"), vec(x, y + 0.3, z), "Cylinder", vec(0.6, length, 0.6),
                         material("#6B4526"), true);
        // The 90 about z lays the log down and the turn about y sets it askew by up to 30 degrees.
        // Raised by 0.3, half its thickness, it rests on the ground.
        log["rotation"] = vec(0, rng.range(-30, 30), 90);
        out.push_back(log);
    }
    for (double x = rng.range(4, 12); x < end; x += rng.range(10, 18)) {
        double y;
        if (!steady(info, x, 2, &y)) continue;
        // A depth offset of at most 1.6 either way keeps the patches close to the track's middle
        // line, unlike the logs, which start at 4.
        const double depth = rng.range(1.2, 2.4), width = rng.range(2, 4), z = rng.range(-1.6, 1.6);
        out.push_back(mesh(id("Mud"), vec(x, y + 0.015, z), "Box", vec(width, 0.03, depth),
                           material("#4A3322", 0.55)));
    }
    for (double x = rng.range(3, 9); x < end; x += rng.range(7, 15)) {
        double y;
        if (!steady(info, x, 0.5, &y)) continue;
        // s scales all sizes and heights of one mushroom together. At s = 1 the stem ends at 0.36
        // and the cap begins at 0.29, so they stay joined at any scale.
        const double z = rng.range(5, 10), s = rng.range(0.6, 1.1);
        out.push_back(group(
            id("Mushroom"), vec(x, y, z),
            OJson::array({mesh("Stem", vec(0, 0.18 * s, 0), "Cylinder",
                               vec(0.12 * s, 0.36 * s, 0.12 * s), material("#EFE6D2")),
                          mesh("Cap", vec(0, 0.4 * s, 0), "Sphere", vec(0.5 * s, 0.22 * s, 0.5 * s),
                               material(rng.next() < 0.6 ? "#C8372D" : "#D9A43A"))})));
    }
}

// Water planes moored in the bay and a dock with bollards at the start.
void waterScenery(const ChallengeLevel& lvl, const CourseInfo& info, double water, OJson& out) {
    // Same scheme as the other areas, with the factor 71.
    Rng rng(lvl.course.seed * 71u + unsigned(lvl.course.number), kAreaRngMul, kAreaRngAdd);
    int n = 0;
    auto id = [&](const char* base) { return std::string(base) + std::to_string(n++); };
    const double end = info.finishX + 70;
    // The planes float at the given water height, so neither the ground nor the gaps are asked
    // about here.
    for (double x = rng.range(25, 50); x < end; x += rng.range(60, 95)) {
        const double z = rng.range(38, 60);
        const char* livery = rng.next() < 0.5 ? "#F5C542" : "#E8452C";
        OJson body = mesh("Fuselage", vec(0, 2.2, 0), "Cylinder", vec(1.2, 8, 1.2),
                          material("#F4F4F4", 0.5));
        body["rotation"] = vec(0, 0, 90);
        out.push_back(group(
            id("WaterPlane"), vec(x, water, z),
            OJson::array(
                {body, mesh("Wing", vec(0.6, 3, 0), "Box", vec(1.6, 0.14, 10), material(livery)),
                 mesh("Fin", vec(-3.6, 3.2, 0), "Box", vec(1, 1.8, 0.12), material(livery)),
                 mesh("FloatL", vec(0.4, 0.3, 1.3), "Box", vec(5, 0.5, 0.5), material("#D8D8D8")),
                 mesh("FloatR", vec(0.4, 0.3, -1.3), "Box", vec(5, 0.5, 0.5), material("#D8D8D8")),
                 mesh("Strut", vec(0.4, 1.1, 0), "Box", vec(0.2, 1.4, 2.6),
                      material("#777777"))})));
    }
    // Bollards stand on the course's ground, so they do need the steady() test. The first is
    // always tried at x = 4.
    for (double x = 4; x < end; x += rng.range(16, 28)) {
        double y;
        if (!steady(info, x, 0.4, &y)) continue;
        out.push_back(group(id("Bollard"), vec(x, y, 2.4),
                            OJson::array({mesh("Post", vec(0, 0.3, 0), "Cylinder",
                                               vec(0.3, 0.6, 0.3), material("#2E3338", 0.4)),
                                          mesh("Rope", vec(0, 0.45, 0), "Cylinder",
                                               vec(0.34, 0.08, 0.34), material("#D9C08A"))})));
    }
}

// Strings that name objects of the course by its template name are renamed with it.
void rename(OJson& j, const std::string& from, const std::string& to) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Only strings that begin with the old name and a slash are changed, as in "Level07/Track"
        // to "Course/Track". A string that is just the name stays, which is why the caller sets
        // the course's own name itself.
        if (s.rfind(from + "/", 0) == 0) j = to + s.substr(from.size());
    } else if (j.is_structured()) {
        for (auto& v : j) rename(v, from, to);
    }
}

// Looks at direct children only and returns the first match, or null. The pointer leads into
// parent's array and is no longer good once children are added or removed there.
OJson* childNamed(OJson& parent, const std::string& name) {
    if (!parent.contains("children")) return nullptr;
    for (auto& c : parent["children"])
        if (c.value("name", std::string()) == name) return &c;
    return nullptr;
}

// Returns a pointer into the constant table, or null for an unknown name; the match is exact and
// case-sensitive.
const ChallengeArea* areaNamed(const std::string& name) {
    for (const auto& a : kChallengeAreas)
        if (name == a.name) return &a;
    return nullptr;
}

// The name every challenge course gets, whatever its template was called, so references into it
// look the same in each scene.
constexpr const char* kCourse = "Course";
constexpr int kBikeTemplates = 4;  // bikes/Bike0 ... Bike3, the store's bikes

}  // namespace

std::string challengeCoursesFile(const std::string& contentDir) {
    return contentDir + "/levels/challenge_courses.json";
}

std::string challengeSceneName(const ChallengeLevel& level) {
    // Area "Airport" with course number 1 gives "AirportLevel_1". The number is the course's own,
    // not its place in the list.
    return level.area + "Level_" + std::to_string(level.course.number);
}

// Reads and checks the whole list and stops at the first bad level with a message naming it. error
// must not be null, as it is written without a test. out is cleared once the file has been read,
// so after a later failure it holds the levels accepted so far.
bool readChallengeCourses(const std::string& path, std::vector<ChallengeLevel>* out,
                          std::string* error) {
    OJson j;
    std::vector<LevelDesc> courses;
    if (!readJsonFile(path, &j, error) || !readCourses(j, path, &courses, error)) return false;
    out->clear();
    for (size_t i = 0; i < courses.size(); ++i) {
        // Relies on readCourses giving one course for each entry of "levels", in the same order;
        // the challenge fields are read here from the raw entry.
        const OJson& l = j["levels"][i];
        const std::string where = path + ": level " + std::to_string(i + 1) + ": ";
        ChallengeLevel c;
        c.course = courses[i];
        if (!l.contains("challenge") || !l["challenge"].is_string())
            return *error = where + "challenge names the area: Airport, Forest or Water", false;
        c.area = l["challenge"].get<std::string>();
        const ChallengeArea* area = areaNamed(c.area);
        // A known area is needed before the next check, which reads its look.
        if (!area) return *error = where + "challenge is Airport, Forest or Water", false;
        if (c.course.area != area->look)
            return *error = where + c.area + " is built on the " + area->look + " look", false;
        // Both par times go through the same checks, each pair holding the key and the field it
        // fills.
        for (auto [key, v] : {std::pair{"threeStar", &c.threeStar}, {"twoStar", &c.twoStar}}) {
            if (!l.contains(key) || !l[key].is_number())
                return *error = where + key + " needs a number of seconds", false;
            *v = l[key].get<float>();
        }
        // Written as negations so that a NaN would fail too. Times of 20 and 25 pass, 25 and 20 do
        // not, and equal times are allowed. A finite twoStar bounds threeStar as well.
        if (!(c.threeStar > 0) || !(c.threeStar <= c.twoStar) || !std::isfinite(c.twoStar))
            return *error = where + "par times need 0 < threeStar <= twoStar", false;
        out->push_back(std::move(c));
    }
    return true;
}

// Fills scene and info only on success. info may be null.
bool buildChallengeScene(const ChallengeLevel& lvl, OJson* scene, CourseInfo* info,
                         std::string* error) {
    OJson course;
    CourseInfo ci;
    if (!buildLevel(lvl.course, &course, &ci, error)) return false;

    // The course without the bike game's level pieces (its level object and lives).
    const std::string templateName = course.value("name", std::string());
    // The old name was saved above because rename() needs it to find the references.
    course["name"] = kCourse;
    course.erase("components");
    rename(course, templateName, kCourse);
    // Points into course, which is copied into the scene's object list further down. Changes made
    // through this pointer therefore have to come before that copy.
    OJson* scenery = childNamed(course, "Scenery");
    OJson extra = OJson::array();
    if (lvl.area == "Airport") {
        // Runs before the airport's own scenery is added, so only the colours that came with the
        // course are swapped.
        recolour(course, kAirportColours);
        // Grass and trees give way to the airfield.
        if (scenery && scenery->contains("children")) {
            OJson kept = OJson::array();
            for (auto& c : (*scenery)["children"]) {
                const std::string name = c.value("name", std::string());
                // Children whose names begin with "Hills" are kept, as they are the backdrop that
                // the recolouring prepares.
                if (name.rfind("Hills", 0) == 0) kept.push_back(c);
            }
            (*scenery)["children"] = kept;
        }
        airportScenery(lvl, ci, extra);
    } else if (lvl.area == "Forest") {
        forestScenery(lvl, ci, extra);
    } else {
        // The sea's top: the sea object itself, or its first tile when it is laid in tiles.
        double water = -0.1;
        if (scenery)
            if (OJson* sea = childNamed(*scenery, "Sea")) {
                // The sea's own position is used when it has one; only without it does the first
                // tile stand in. If neither has a position, the default of -0.1 remains.
                const OJson* top = sea;
                if (!sea->contains("position") && sea->contains("children") &&
                    !(*sea)["children"].empty())
                    top = &(*sea)["children"][0];
                if (top->contains("position")) water = (*top)["position"][1].get<double>();
            }
        // Planes are set 0.1 above the sea's stored height, so the default of -0.1 puts them at 0.
        waterScenery(lvl, ci, water + 0.1, extra);
    }
    // A course without a Scenery child gets none of the extras.
    if (scenery)
        for (auto& e : extra) (*scenery)["children"].push_back(e);

    const std::string ui = "UI";
    OJson bikes = OJson::array();
    // The list order fixes each bike's index, running from 0 to 3.
    for (int i = 0; i < kBikeTemplates; ++i)
        bikes.push_back({{"template", "bikes/Bike" + std::to_string(i)}});

    OJson objects = OJson::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", vec(-4, 3.5, -9)},
         {"components", OJson::array({{{"type", "Camera"},
                                       {"fieldOfView", 55},
                                       {"farClipPlane", 400},
                                       {"clearFlags", 1},
                                       {"portraitFit", true}},
                                      {{"type", "CameraController"}, {"offset", vec(-4, 2.5, -9)}},
                                      {{"type", "cullFixer"}}})}});
    // The same bend and roll of the horizon as the bike game's levels.
    objects.push_back({{"name", "CurvedWorld"},
                       {"components", OJson::array({{{"type", "CurveController"},
                                                     {"EndX", 0.0015},
                                                     {"EndY", 0.001},
                                                     {"SpeedToChange", 0.5},
                                                     {"TimeToChange", 6},
                                                     {"Distance", 0.01},
                                                     {"canUpdate", true}}})}});
    objects.push_back(
        {{"name", "Directional Light"},
         {"rotation", vec(50, -30, 0)},
         {"components",
          OJson::array({{{"type", "Light"}, {"intensity", 1.1}, {"shadows", true}}})}});
    objects.push_back({{"template", "sounds/SoundController"}, {"name", "SoundController"}});
    // The course comes before the bike: the bike looks for its start point when it is created.
    objects.push_back(course);
    // The course number and both par times reach the running game through this component.
    objects.push_back({{"name", "GameController"},
                       {"components", OJson::array({{{"type", "GameController"},
                                                     {"LevelNumber", lvl.course.number},
                                                     {"ThreeStarTime", lvl.threeStar},
                                                     {"TwoStarTime", lvl.twoStar}}})}});
    // The bike chosen in the Challenge store, tuned by its upgrades.
    objects.push_back(
        {{"name", "Player"},
         {"components", OJson::array({{{"type", "GameManager"}, {"playerPrefabs", bikes}},
                                      {{"type", "UpgradeTuning"}}})}});
    // The two paths begin with the same ui name that is given to the LevelUI object below;
    // renaming one without the other would leave them pointing at nothing.
    objects.push_back({{"name", "Tutorial"},
                       {"components", OJson::array({{{"type", "Tutorial"},
                                                     {"HudMenu", ui + "/HUD"},
                                                     {"TutorialContainer", ui + "/Tutorial"}}})}});
    objects.push_back({{"template", "challenge/LevelUI"}, {"name", ui}});
    // Records each ride and races the player against the stored best one.
    objects.push_back({{"name", "Ghost"}, {"components", OJson::array({{{"type", "GhostRun"}}})}});

    OJson s;
    s["objects"] = objects;
    *scene = std::move(s);
    // ci is moved out here, so it must not be read after this line.
    if (info) *info = std::move(ci);
    return true;
}

// n counts from 1 through the whole list, across the areas, so it can differ from the course's own
// number.
bool challengeLevel(const std::string& contentDir, int n, ChallengeLevel* level, CourseInfo* info,
                    std::string* error) {
    std::vector<ChallengeLevel> all;
    if (!readChallengeCourses(challengeCoursesFile(contentDir), &all, error)) return false;
    // With an empty list every n is refused here, before the index is formed.
    if (n < 1 || n > int(all.size()))
        return *error = "there is no Challenge level " + std::to_string(n) + " (1 to " +
                        std::to_string(all.size()) + ")",
               false;
    *level = all[size_t(n - 1)];
    OJson scene;
    // The scene is built and then dropped: the call is made for the CourseInfo and to find out
    // whether the level can be built. level has already been filled if this fails.
    return buildChallengeScene(*level, &scene, info, error);
}

}  // namespace levels
