/*
 * Binds the names that scene JSON uses to the members of the test component and its record, and
 * puts the tests' files on disk. The strings are what the JSON must spell, so renaming a member
 * leaves the test scenes valid as long as its string stays.
 */
#include "tests/engine/scene/scene_fixture.h"

#include <filesystem>

namespace tbtest {

TB_REGISTER(Probe)

void ProbeStat::reflect(eng::RecordReflector<ProbeStat>& r) {
    r.field("level", &ProbeStat::level)
        .field("weight", &ProbeStat::weight)
        .field("marker", &ProbeStat::marker);
}

void Probe::reflect(eng::Reflector<Probe>& r) {
    r.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("mode", &Probe::mode)
        .field("target", &Probe::target)
        .field("partner", &Probe::partner)
        .field("anchor", &Probe::anchor)
        .field("script", &Probe::script)
        .field("prefab", &Probe::prefab)
        .field("items", &Probe::items)
        .field("stats", &Probe::stats)
        .field("onFire", &Probe::onFire)
        .op("Fire", &Probe::Fire)
        .op("Hit", &Probe::Hit);
}

void SceneTest::write(const std::string& relPath, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dir.str()) / relPath;
    // A path such as scenes/A.json needs its folder first, because ofstream creates files but not
    // folders.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

Probe* SceneTest::probeAt(const std::string& path) {
    eng::Object* o = eng::Object::find(path);
    // A path that finds no object gives null.
    return o ? o->getComponent<Probe>() : nullptr;
}

}  // namespace tbtest
