/*
 * Calls staticType() on the session's component classes, one after another, from a single
 * function. The results are discarded, so the calls are there only for what staticType() does when
 * it runs. The list is kept by hand: a class joins it through an include above and a line below.
 */
#include "session/component_types.h"

#include "session/best_distance_label.h"
#include "session/checkpoint_signal.h"
#include "session/endless_ride.h"
#include "session/game_controller.h"
#include "session/game_end.h"
#include "session/game_manager.h"
#include "session/game_manager2.h"
#include "session/game_over_script.h"
#include "session/ghost_run.h"
#include "session/hold_button.h"
#include "session/in_game_ui.h"
#include "session/key_press_paused.h"
#include "session/level_label.h"
#include "session/level_manager.h"
#include "session/lives_ader.h"
#include "session/loading.h"
#include "session/loading_scene.h"
#include "session/mission_ui.h"
#include "session/player_data.h"
#include "session/restart_level.h"
#include "session/splash_screen.h"
#include "session/timed_notice.h"
#include "session/try_count_data.h"
#include "session/tutorial.h"
#include "session/upgrade_tuning.h"
#include "session/watch_video_to_continue_game.h"

namespace game {

// No call uses another's result, so nothing within this function depends on their order.
void registerSessionComponentTypes() {
    Signal::staticType();
    BestDistanceLabel::staticType();
    EndlessRide::staticType();
    GameManager2::staticType();
    HoldButton::staticType();
    LevelLabel::staticType();
    // TimedFill, like LevelObject and SplashScene below, has no header named after it above, so
    // includes and calls do not pair up one to one.
    TimedFill::staticType();
    LevelObject::staticType();
    LevelManager::staticType();
    LivesAder::staticType();
    Loading::staticType();
    LoadingScene::staticType();
    MissionUI::staticType();
    SplashScreen::staticType();
    SplashScene::staticType();
    TimedNotice::staticType();
    Tutorial::staticType();
    WatchVideoToContinueGame::staticType();
    GameController::staticType();
    GameEnd::staticType();
    GameManager::staticType();
    GameOverScript::staticType();
    GhostRun::staticType();
    INGameUI::staticType();
    KeyPressPaused::staticType();
    PlayerData::staticType();
    RestartLevel::staticType();
    tryCountData::staticType();
    UpgradeTuning::staticType();
}

}  // namespace game
