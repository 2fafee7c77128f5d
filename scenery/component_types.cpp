/*
 * Gathers the scenery component classes in one function that calls staticType() on each of them in
 * turn. The includes above it supply the class declarations, one header for each call. Nothing is
 * passed in, kept or returned, so the function matters only for what those calls do.
 */
#include "scenery/component_types.h"

#include "scenery/ad_manager.h"
#include "scenery/auto_move_and_rotate.h"
#include "scenery/blinking_text.h"
#include "scenery/child_maker.h"
#include "scenery/course_piece.h"
#include "scenery/cull_fixer.h"
#include "scenery/curve_controller.h"
#include "scenery/destroy_me.h"
#include "scenery/developer_keys.h"
#include "scenery/dont_destroy_on_load.h"
#include "scenery/fps_counter.h"
#include "scenery/gradient.h"
#include "scenery/lerping.h"
#include "scenery/material_random_changer.h"
#include "scenery/meterialcolor_change.h"
#include "scenery/object_creator_on_scene.h"
#include "scenery/object_rotate.h"
#include "scenery/ping_pong_rotate.h"
#include "scenery/pool_manager.h"
#include "scenery/quality_manager.h"
#include "scenery/reflection_setiings.h"
#include "scenery/reflection_target_to_parse.h"
#include "scenery/set_random_texture_to_material.h"
#include "scenery/show_rect_position.h"
#include "scenery/sky_rotate.h"
#include "scenery/smooth_follow.h"
#include "scenery/smooth_random_noise.h"
#include "scenery/take_screen_shot.h"
#include "scenery/throw_ball.h"
#include "scenery/thrower.h"
#include "scenery/trignometric_movement.h"
#include "scenery/trignometric_scale.h"
#include "scenery/tuning_panel.h"

namespace game {

// A new scenery component needs both its include above and a call here. The list is kept by hand,
// and the compiler does not notice a class left out, though it does reject a call whose class was
// renamed or removed.
void registerSceneryComponentTypes() {
    // Listed like the others although the class adds no behaviour of its own, because scenes can
    // hold it as a component.
    AdManager::staticType();
    AutoMoveAndRotate::staticType();
    blinkingText::staticType();
    ChildMaker::staticType();
    cullFixer::staticType();
    CurveController::staticType();
    CoursePiece::staticType();
    DestroyMe::staticType();
    DeveloperKeys::staticType();
    DontDestroyOnLoad::staticType();
    FPSCounter::staticType();
    Gradient::staticType();
    lerping::staticType();
    MaterialRandomChanger::staticType();
    MeterialcolorChange::staticType();
    ObjectCreatorOnScene::staticType();
    ObjectRotate::staticType();
    pingPongRotate::staticType();
    PoolManager::staticType();
    QualityManager::staticType();
    ReflectionSetiings::staticType();
    ReflectionTargetToParse::staticType();
    SetRandomTextureToMaterial::staticType();
    showRectPosition::staticType();
    SkyRotate::staticType();
    SmoothFollow::staticType();
    smoothRandomNoise::staticType();
    takeScreenShot::staticType();
    ThrowBall::staticType();
    Thrower::staticType();
    TrignometricMovement::staticType();
    TrignometricScale::staticType();
    TuningPanel::staticType();
}

}  // namespace game
