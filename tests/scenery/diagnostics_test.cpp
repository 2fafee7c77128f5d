// Quality, culling, screenshots, the frame-rate display, the tuning sliders and the gradient.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "scenery/cull_fixer.h"
#include "scenery/fps_counter.h"
#include "scenery/gradient.h"
#include "scenery/object_rotate.h"
#include "scenery/quality_manager.h"
#include "scenery/reflection_setiings.h"
#include "scenery/reflection_target_to_parse.h"
#include "scenery/take_screen_shot.h"
#include "scenery/tuning_panel.h"
#include "scenery_fixture.h"
#include "tests/engine/store/temp_dir.h"

namespace tbtest {
namespace {

using namespace game;

// These tests build small scenes in code, step them with frame() and key(), and read the outcome
// from component fields, the log and queued captures. The fixture adds a main camera with a known
// far plane, and a second fixture built on it points the pictures folder at a temporary directory.
// Several values live outside the scene: the effects flag, the screen size, the application info
// and the stored screenshot number. A test that changes one of them sets its own starting value or
// puts the old one back. Components are configured before the first frame(), because that is when
// they start.
class Diagnostics : public SceneryTest {
  protected:
    // The far plane starts at 700 so the quality test can tell an untouched camera from one that
    // was changed. QualityManager is never handed this camera there, so the tag has to be enough
    // to find it.
    eng::Camera* mainCamera() {
        eng::Object* o = eng::Object::create("Main Camera");
        o->setTag("MainCamera");
        auto* cam = o->addComponent<eng::Camera>();
        cam->farClipPlane(700);
        return cam;
    }
};

TEST_F(Diagnostics, EffectsFollowTheFlagAndOnlyTheEffectsOnDeviceSeesFarAndInHighRange) {
    for (bool effects : {false, true}) {
        eng::Camera* cam = mainCamera();
        // The camera and both effects start at the opposite of what is expected, so a match after
        // the frame proves that the manager wrote them.
        cam->allowHDR(!effects);
        eng::Object* q = eng::Object::create("Quality");
        auto* a = q->addComponent<ObjectRotate>();
        auto* b = q->addComponent<ObjectRotate>();
        a->setEnabled(!effects);
        b->setEnabled(!effects);
        auto* qm = q->addComponent<QualityManager>();
        qm->Effects = {eng::Ref<eng::Behaviour>(a), eng::Ref<eng::Behaviour>(b)};
        OruEvents::isEffectsEnabled = effects;
        // Starting from 30 makes the 40 read below a value that was set during the frame, not one
        // left over.
        eng::Application::setTargetFrameRate(30);
        frame();
        EXPECT_EQ(eng::Application::targetFrameRate(), 40);
        EXPECT_EQ(a->enabled(), effects);
        EXPECT_EQ(b->enabled(), effects);
        EXPECT_EQ(cam->allowHDR(), effects);
        // With effects on the far plane is raised to 4000; with them off it keeps the 700 from
        // mainCamera().
        EXPECT_FLOAT_EQ(cam->farClipPlane(), effects ? 4000 : 700);
        // The second pass builds its own camera and manager, so the first pair must go or two
        // cameras would carry the MainCamera tag.
        engine.destroyAll();
    }
    // The flag is static and outlasts the objects destroyed above, so the test ends by stating the
    // value it leaves.
    OruEvents::isEffectsEnabled = true;
}

TEST_F(Diagnostics, TheCameraCullsWideAndDrawsWithTheViewItHadThatFrame) {
    eng::Camera* cam = mainCamera();
    cam->fieldOfView(50);
    auto* fix = cam->gameObject().addComponent<cullFixer>();
    frame();
    EXPECT_FLOAT_EQ(fix->originalValue, 50);
    // The two hooks are called by hand, in the order a camera runs them, so the wide angle can be
    // read between them: 50 becomes 179 for culling and is 50 again before drawing.
    fix->onPreCull(*cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 179);
    fix->onPreRender(*cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 50);
    // The follow camera widened the view since: that is what is drawn.
    cam->fieldOfView(65);
    // A restore from the first frame's 50 would fail here. The pre-cull call has to take the
    // current 65 before it widens the view, so that the pre-render call can give it back.
    fix->onPreCull(*cam);
    fix->onPreRender(*cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 65);
}

// Shots go to a pictures folder of the test's own.
class Shots : public Diagnostics {
  protected:
    // The base fixture is set up first and the variable is replaced last; TearDown undoes this in
    // reverse.
    void SetUp() override {
        Diagnostics::SetUp();
        const char* old = std::getenv("XDG_PICTURES_DIR");
        hadPictures_ = old != nullptr;
        // The text is copied before setenv runs, because the pointer from getenv may no longer be
        // valid once the variable changes.
        if (old) oldPictures_ = old;
        setenv("XDG_PICTURES_DIR", pictures_.str().c_str(), 1);
    }
    // A variable that was not set is removed again instead of being set to an empty text, since
    // code reading the environment can tell the two apart.
    void TearDown() override {
        if (hadPictures_)
            setenv("XDG_PICTURES_DIR", oldPictures_.c_str(), 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        Diagnostics::TearDown();
    }
    // As a member it exists before SetUp and outlives TearDown, so the path placed in the
    // environment belongs to a live TempDir for the whole test.
    TempDir pictures_;

  private:
    // Kept apart from the text because an empty oldPictures_ could mean either an unset variable
    // or one set to nothing.
    bool hadPictures_ = false;
    std::string oldPictures_;
};

TEST_F(Shots, ThreePressesOfGNameTheResolutionAndNumbersAndLeaveTheCounterAtThree) {
    EXPECT_EQ(takeScreenShot::folder(), pictures_.str());
    eng::Screen::setSize(1920, 1080);
    // Requests made earlier would shift the indexes used below, so the history is emptied first.
    eng::ScreenCapture::clearHistory();
    eng::Object::create("Shots")->addComponent<takeScreenShot>();
    frame();
    for (int i = 0; i < 3; ++i) key("G");
    key("H");
    // Captures wait in a queue, so paths and scales can be checked without reading any image file.
    std::vector<eng::CaptureRequest> shots = eng::ScreenCapture::takePending();
    ASSERT_EQ(shots.size(), 4u);
    std::string dir = takeScreenShot::folder() + "/";
    std::string product = eng::Application::productName();
    for (int i = 0; i < 3; ++i) {
        // File numbers start at 0, which relies on no "number" being stored when the test begins.
        EXPECT_EQ(shots[size_t(i)].path,
                  dir + product + "_ScreenShot-1920X1080-" + std::to_string(i) + ".png");
        EXPECT_EQ(shots[size_t(i)].superSize, 1);
    }
    // The H shot draws on the same counter as the G shots, so it gets 3. Its name keeps the
    // screen's 1920X1080 even though the scale is 5.
    EXPECT_EQ(shots[3].path, dir + product + "_HIGH_ScreenShot-1920X1080-3.png");
    EXPECT_EQ(shots[3].superSize, 5);
    // The stored value is the next number to use: G took 0, 1 and 2, H took 3, and 4 remains.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("number"), 4);
    EXPECT_TRUE(eng::Log::contains("Screenshot " + shots[0].path));
}

TEST_F(Shots, AProductNameWithSeparatorsStillWritesInsideThePicturesFolder) {
    // setInfo replaces name, identifier and version together and reaches beyond this scene, so the
    // name is kept here and put back before the check.
    std::string product = eng::Application::productName();
    eng::Application::setInfo("../../evil/name", eng::Application::identifier(),
                              eng::Application::version());
    eng::Screen::setSize(800, 600);
    eng::ScreenCapture::clearHistory();
    auto* shot = eng::Object::create("Shots")->addComponent<takeScreenShot>();
    std::string path = shot->Capture(false);
    eng::Application::setInfo(product, eng::Application::identifier(), eng::Application::version());
    // Each slash becomes an underscore while the dots stay. Without separators the dots are only
    // part of one file name and cannot climb out of the folder.
    EXPECT_EQ(path, takeScreenShot::folder() + "/.._.._evil_name_ScreenShot-800X600-0.png");
    // The request is drained so that it does not wait in the queue for a later test.
    eng::ScreenCapture::takePending();
}

// folderFor receives both folders and the fallback as arguments, so this test needs neither a
// scene nor changes to the environment.
TEST(ShotFolder, PicturesDirElsePicturesAtHomeMadeWhenMissingElseTheDataFolder) {
    TempDir root;
    // This folder is never created: the last fallback is expected back as given, whether or not it
    // exists.
    const std::string data = root.str() + "/data";
    const std::string pictures = root.str() + "/shots";
    std::filesystem::create_directories(pictures);
    const std::string home = root.str() + "/home";
    std::filesystem::create_directories(home);
    EXPECT_EQ(takeScreenShot::folderFor(pictures.c_str(), home.c_str(), data), pictures);
    // A relative or empty pictures folder is passed over; ~/Pictures is made.
    EXPECT_EQ(takeScreenShot::folderFor("shots", home.c_str(), data), home + "/Pictures");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Pictures"));
    // By now ~/Pictures exists, so this call also covers the case where it is found instead of
    // made.
    EXPECT_EQ(takeScreenShot::folderFor("", home.c_str(), data), home + "/Pictures");
    // A home where nothing can be made (a file stands in its place), or none at all.
    const std::string blocked = root.str() + "/file";
    // A directory cannot be created beneath a regular file, whatever rights the user has, so this
    // failure is dependable. The temporary stream closes at the end of the statement.
    std::ofstream(blocked) << "x";
    EXPECT_EQ(takeScreenShot::folderFor(nullptr, blocked.c_str(), data), data);
    EXPECT_EQ(takeScreenShot::folderFor(nullptr, nullptr, data), data);
}

TEST_F(Diagnostics, ASteadySixtyFramesShowsSixtyFpsRefreshedTwiceASecond) {
    eng::Object* o = eng::Object::create("Fps");
    auto* text = o->addComponent<eng::Text>();
    auto* fps = o->addComponent<FPSCounter>();
    eng::Screen::setSize(1280, 720);
    std::vector<std::string> shown;
    std::vector<int> refreshedAt;
    for (int i = 1; i <= 125; ++i) {
        frame();
        // Only changes of text are kept, so refreshes that show the same text add a single entry.
        if (shown.empty() || shown.back() != text->text()) shown.push_back(text->text());
        // The accumulator is back at zero just after a refresh, which marks the frame even when
        // the text stays the same.
        if (fps->m_FpsAccumulator == 0) refreshedAt.push_back(i);
    }
    // At 30 frames apart, 125 frames have room for four refreshes but not for a fifth.
    ASSERT_EQ(refreshedAt.size(), 4u);
    for (size_t i = 1; i < refreshedAt.size(); ++i)
        EXPECT_EQ(refreshedAt[i] - refreshedAt[i - 1], 30);  // half a second at 60 a second
    // Nothing, then the first period (which also counts the frame it began in), then
    // every half second the steady rate.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "");
    // rfind with position 0 tests the beginning only, so whatever follows this prefix is left
    // open.
    EXPECT_EQ(shown[2].rfind("60 FPS  Y:   0\nres  1280 x 720 \n X:    0\n (0.0, 0.0, 0.0)", 0), 0u)
        << shown[2];
    EXPECT_EQ(fps->m_CurrentFps, 60);
    // Refreshed twice a second: the next period is due within half a second from now.
    float ahead = fps->m_FpsNextPeriod - eng::Time::realtimeSinceStartup();
    EXPECT_GE(ahead, 0);
    EXPECT_LE(ahead, 0.5f);
}

TEST_F(Diagnostics, SlidersSpanFourTimesEachNumberAndMovingOneWritesTheFieldBack) {
    eng::Object* canvas = eng::Object::create("Canvas");
    canvas->addComponent<eng::RectTransform>();
    canvas->addComponent<eng::Canvas>();
    eng::Object* panel = eng::Object::create("Panel", &canvas->transform());
    panel->addComponent<eng::RectTransform>();
    eng::Object* tmpl = eng::Object::create("Slider", &panel->transform());
    tmpl->addComponent<eng::RectTransform>();
    auto* slider = tmpl->addComponent<eng::Slider>();
    // The template's range and value differ from every expected result, so a copy that merely kept
    // them would fail below.
    slider->setMinValue(-100);
    slider->setMaxValue(100);
    slider->setValue(7);
    auto* target = eng::Object::create("Target")->addComponent<ReflectionTargetToParse>();
    auto* tuner = eng::Object::create("Tuner")->addComponent<ReflectionSetiings>();
    tuner->bheaviour.reset(target);
    tuner->mainSlider.reset(slider);
    frame();
    // The template is hidden but stays under the panel, which is why it is still counted among the
    // children.
    EXPECT_FALSE(tmpl->activeSelf());
    struct Want {
        const char* field;
        float lo, hi;
    };
    // A number v gets the range from -4v to 4v: 0.2 in float1 gives -0.8 to 0.8, and 6 in integer3
    // gives -24 to 24. A bool gets 0 to 1.
    const Want wants[] = {{"integer", -12, 12},    {"integer2", -16, 16}, {"integer3", -24, 24},
                          {"float1", -0.8f, 0.8f}, {"float2", -2, 2},     {"float3", -2.8f, 2.8f},
                          {"boolVal", 0, 1}};
    ASSERT_EQ(panel->transform().childCount(), 8);  // the template and seven copies
    for (const Want& w : wants) {
        eng::Transform* t = panel->transform().find(w.field);
        ASSERT_NE(t, nullptr) << w.field;
        auto* s = t->gameObject().getComponent<eng::Slider>();
        EXPECT_FLOAT_EQ(s->minValue(), w.lo) << w.field;
        EXPECT_FLOAT_EQ(s->maxValue(), w.hi) << w.field;
    }
    EXPECT_STREQ(ReflectionSetiings::typeNameOf(eng::FieldKind::String), "System.String");

    panel->transform().find("float1")->gameObject().getComponent<eng::Slider>()->setValue(0.6f);
    EXPECT_FLOAT_EQ(target->float1, 0.6f);
    // -7.6 lies inside the slider's range of -12 to 12 and is rounded to the nearest whole number;
    // cutting off the fraction would give -7.
    panel->transform().find("integer")->gameObject().getComponent<eng::Slider>()->setValue(-7.6f);
    EXPECT_EQ(target->integer, -8);
    panel->transform().find("boolVal")->gameObject().getComponent<eng::Slider>()->setValue(0.7f);
    EXPECT_TRUE(target->boolVal);

    EXPECT_TRUE(tuner->UpdateFieldsValues("integer2", "9"));
    EXPECT_EQ(target->integer2, 9);
    // 0.4 reads as false here and 0.7 read as true above, so a bool's turning point lies between
    // them.
    EXPECT_TRUE(tuner->UpdateFieldsValues("boolVal", "0.4", true));
    EXPECT_FALSE(target->boolVal);
    // Text that is not a number is refused: the call returns false and the field keeps its 9.
    EXPECT_FALSE(tuner->UpdateFieldsValues("integer2", "nine"));
    EXPECT_EQ(target->integer2, 9);
    EXPECT_FALSE(tuner->UpdateFieldsValues("nothing", "1"));
    EXPECT_TRUE(eng::Log::contains("no field nothing"));
}

TEST_F(Diagnostics, TheTuningPanelOpensOnlyOnATargetAndLaysOutLabelledSlidersAtTheValues) {
    eng::Object* canvas = eng::Object::create("Canvas");
    canvas->addComponent<eng::RectTransform>();
    canvas->addComponent<eng::Canvas>();
    eng::Object* panel = eng::Object::create("Panel", &canvas->transform());
    panel->addComponent<eng::RectTransform>()->setSizeDelta({700, 400});  // room for 3 columns
    auto* maker = panel->addComponent<ReflectionSetiings>();
    // The maker stays disabled so that it does not build sliders by itself in the first frame,
    // before the tuning panel has found a target.
    maker->setEnabled(false);
    eng::Object* tmpl = eng::Object::create("Slider", &panel->transform());
    tmpl->addComponent<eng::RectTransform>()->setAnchoredPosition({-300, 100});
    maker->mainSlider.reset(tmpl->addComponent<eng::Slider>());
    eng::Object* label = eng::Object::create("Label", &tmpl->transform());
    label->addComponent<eng::RectTransform>();
    label->addComponent<eng::Text>();
    panel->setActive(false);
    auto* tuning = eng::Object::create("Tuning")->addComponent<TuningPanel>();
    tuning->panel.reset(panel);
    tuning->sliders.reset(maker);
    tuning->targetType = "ReflectionTargetToParse";
    tuning->columns = 3;
    tuning->cell = {200, 50};
    frame();

    EXPECT_FALSE(tuning->Toggle());  // nothing tagged "Player" yet
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(eng::Log::contains("no ReflectionTargetToParse on an object tagged Player"));

    // The target appears only after a failed Toggle, so the next call has to search again instead
    // of remembering the failure.
    eng::Object* bike = eng::Object::create("Bike");
    bike->setTag("Player");
    auto* target = bike->addComponent<ReflectionTargetToParse>();
    ASSERT_TRUE(tuning->Toggle());
    EXPECT_TRUE(panel->activeSelf());
    frame();
    ASSERT_EQ(panel->transform().childCount(), 8);
    auto slider = [&](const char* field) {
        return panel->transform().find(field)->gameObject().getComponent<eng::Slider>();
    };
    // The label is a child of the template and is copied with it, so each slider's caption is
    // found by the path field/Label.
    auto caption = [&](const char* field) {
        return panel->transform()
            .find(std::string(field) + "/Label")
            ->gameObject()
            .getComponent<eng::Text>()
            ->text();
    };
    // Fields in declaration order, three to a row, centred, from the template's height down.
    auto at = [&](const char* field) {
        return slider(field)->getComponent<eng::RectTransform>()->anchoredPosition();
    };
    // Three columns of 200 centred on zero stand at -200, 0 and 200, and rows go down by 50 from
    // 100. float1 is the fourth field, so it opens row two at 50; boolVal, the seventh, opens row
    // three at 0. The template's own x of -300 plays no part.
    EXPECT_EQ(at("integer"), (eng::Vec2{-200, 100}));
    EXPECT_EQ(at("integer3"), (eng::Vec2{200, 100}));
    EXPECT_EQ(at("float1"), (eng::Vec2{-200, 50}));
    EXPECT_EQ(at("boolVal"), (eng::Vec2{-200, 0}));
    EXPECT_FLOAT_EQ(slider("float2")->value(), 0.5f);
    EXPECT_EQ(caption("integer3"), "integer3  6");
    EXPECT_EQ(caption("float1"), "float1  0.2");
    EXPECT_EQ(caption("boolVal"), "boolVal  off");
    slider("integer")->setValue(10.4f);  // a whole-number field moves in whole steps
    EXPECT_EQ(target->integer, 10);
    EXPECT_EQ(caption("integer"), "integer  10");
    slider("boolVal")->setValue(1);
    EXPECT_TRUE(target->boolVal);
    EXPECT_EQ(caption("boolVal"), "boolVal  on");
    // The result tells whether the toggle worked, not whether the panel is open: closing returns
    // true as well.
    EXPECT_TRUE(tuning->Toggle());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Diagnostics, TheGradientColoursByHeightAndLeavesEmptyOrFlatMeshesAlone) {
    auto* g = eng::Object::create("Bar")->addComponent<Gradient>();
    g->topColor = eng::Color(1, 0, 0, 1);
    g->bottomColor = eng::Color(0, 0, 1, 0.5f);
    eng::Color grey(0.5f, 0.5f, 0.5f, 1);
    std::vector<eng::Vertex2D> tri = {
        {{0, 10}, {}, grey}, {{5, 30}, {}, grey}, {{9, 20}, {}, grey}};
    g->modifyMesh(tri);
    // The lowest vertex, at 10, takes the bottom colour and the highest, at 30, the top one,
    // wherever they stand in the list. The vertex at 20 is (20 - 10) / (30 - 10) = 0.5 of the way,
    // so each channel is the mean, alpha included. The old grey is replaced, not blended in.
    EXPECT_EQ(tri[0].color, g->bottomColor);
    EXPECT_EQ(tri[1].color, g->topColor);
    EXPECT_EQ(tri[2].color, eng::Color(0.5f, 0, 0.5f, 0.75f));

    std::vector<eng::Vertex2D> none;
    g->modifyMesh(none);
    EXPECT_TRUE(none.empty());
    // All heights are equal, so the span to divide by would be zero; the colours must stay as they
    // are.
    std::vector<eng::Vertex2D> flat = {{{0, 4}, {}, grey}, {{5, 4}, {}, grey}, {{9, 4}, {}, grey}};
    g->modifyMesh(flat);
    // The second call is there to show that the warning comes once per component, not once per
    // mesh.
    g->modifyMesh(flat);
    for (auto& v : flat) EXPECT_EQ(v.color, grey);
    int warnings = 0;
    for (auto& e : eng::Log::entries())
        warnings += e.text.find("has no height") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace tbtest
