/*
 * Keeps the one journal that recorders append to, exposes their methods by name, and reads the
 * entries back: of() filters one id and leaves them in place, take() empties the journal.
 */
#include "tests/engine/core/core_fixture.h"

namespace tbtest {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

TB_REGISTER(Recorder)

void Recorder::reflect(eng::Reflector<Recorder>& r) {
    r.field("id", &Recorder::id)
        .op("Ping", &Recorder::Ping)
        .op("Pong", &Recorder::Pong)
        .op("CancelPings", &Recorder::CancelPings)
        .op("Rename", &Recorder::Rename);
}

std::vector<std::string> EngineTest::of(const std::string& id) {
    std::vector<std::string> out;
    // The dot is part of the match, so id "a" does not pick up "ab.start".
    for (auto& e : journal())
        if (e.compare(0, id.size() + 1, id + ".") == 0) out.push_back(e.substr(id.size() + 1));
    return out;
}

std::vector<std::string> EngineTest::take() {
    return std::exchange(journal(), {});
}

}  // namespace tbtest
