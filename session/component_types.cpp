#include "session/component_types.h"

#include "session/checkpoint_signal.h"
#include "session/game_manager2.h"
#include "session/hold_button.h"
#include "session/level_label.h"
#include "session/level_manager.h"
#include "session/lives_ader.h"
#include "session/loading.h"
#include "session/loading_scene.h"
#include "session/mission_ui.h"
#include "session/splash_screen.h"
#include "session/timed_notice.h"
#include "session/tutorial.h"
#include "session/watch_video_to_continue_game.h"

namespace game {

void registerSessionComponentTypes() {
    Signal::staticType();
    GameManager2::staticType();
    HoldButton::staticType();
    LevelLabel::staticType();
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
}

}  // namespace game
