/*
 * Copies Lives into the current level session's totalLives once, at start(); without a session
 * nothing happens.
 */
#include "session/lives_ader.h"

#include "session/game_manager2.h"

namespace game {

TB_REGISTER(LivesAder)

void LivesAder::reflect(eng::Reflector<LivesAder>& r) {
    r.field("Lives", &LivesAder::Lives);
}

void LivesAder::start() {
    if (GameManager2* session = GameManager2::Instance.get()) session->totalLives = Lives;
}

}  // namespace game
