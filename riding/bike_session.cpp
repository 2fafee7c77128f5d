/*
 * Keeps a single registration slot, so a later Register simply replaces the session before it.
 */
#include "riding/bike_session.h"

namespace game {

namespace {
struct Registration {
    eng::Ref<eng::Behaviour> owner;
    BikeSession* session = nullptr;
};
Registration& current() {
    static Registration r;
    return r;
}
}  // namespace

BikeSession* BikeSession::Instance() {
    Registration& r = current();
    return r.owner ? r.session : nullptr;
}

void BikeSession::Register(eng::Behaviour& owner, BikeSession& session) {
    current() = {eng::Ref<eng::Behaviour>(&owner), &session};
}

void BikeSession::Unregister(const BikeSession& session) {
    // A session that has already been replaced leaves its successor's entry alone, so a new one
    // may register before the old one unregisters.
    if (current().session == &session) current() = {};
}

}  // namespace game
