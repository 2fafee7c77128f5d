// Fill amounts, cross-fades on scaled and unscaled time, group alpha and mesh effects.
#include <cmath>

#include "engine/core/time.h"
#include "ui_fixture.h"

namespace tbtest {
namespace {

float meshArea(const std::vector<eng::Vertex2D>& v) {
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        eng::Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

struct Mesh {
    std::vector<eng::Vertex2D> v;
    std::vector<eng::TextRun> runs;
    eng::Texture* texture = nullptr;
};

Mesh meshOf(eng::Graphic& g) {
    Mesh m;
    EXPECT_TRUE(eng::buildGraphicMesh(g, m.v, m.runs, m.texture));
    return m;
}

TEST_F(UiTest, FillAmountsCutTheImage) {
    eng::Object* root = canvas();
    eng::Image* bar = image("Bar", root, {0.5f, 0.5f}, {200, 100});
    bar->setImageType(eng::ImageType::Filled);
    struct Case {
        eng::FillMethod method;
        float amount;
        float area;  // of 200 x 100
    };
    const Case cases[] = {
        {eng::FillMethod::Horizontal, 1.f, 20000},  {eng::FillMethod::Horizontal, 0.5f, 10000},
        {eng::FillMethod::Horizontal, 0.25f, 5000}, {eng::FillMethod::Vertical, 0.5f, 10000},
        {eng::FillMethod::Vertical, 0.1f, 2000},    {eng::FillMethod::Radial360, 0.25f, 5000},
        {eng::FillMethod::Radial360, 0.5f, 10000},  {eng::FillMethod::Radial360, 1.f, 20000},
    };
    for (const Case& c : cases) {
        bar->setFillMethod(c.method);
        bar->setFillAmount(c.amount);
        Mesh m = meshOf(*bar);
        EXPECT_NEAR(meshArea(m.v), c.area, 1.f)
            << "method " << int(c.method) << " amount " << c.amount;
        EXPECT_FLOAT_EQ(*bar->fillAmount(), c.amount);
    }
    // Horizontal from the left: what shows is the left half.
    bar->setFillMethod(eng::FillMethod::Horizontal);
    bar->setFillAmount(0.5f);
    Mesh m = meshOf(*bar);
    float maxX = 0;
    for (auto& v : m.v) maxX = std::max(maxX, v.position.x);
    EXPECT_NEAR(maxX, 640.f, 0.01f);
    // Amounts are held to 0..1; nothing shows at 0.
    bar->setFillAmount(1.7f);
    EXPECT_FLOAT_EQ(*bar->fillAmount(), 1.f);
    bar->setFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(*bar->fillAmount(), 0.f);
    EXPECT_TRUE(meshOf(*bar).v.empty());
    // A simple image ignores its fill amount.
    bar->setImageType(eng::ImageType::Simple);
    EXPECT_NEAR(meshArea(meshOf(*bar).v), 20000.f, 1.f);
}

TEST_F(UiTest, CrossFadesIgnoringTimeScaleRunWhilePaused) {
    eng::Object* root = canvas();
    eng::Image* menu = image("Menu", root);
    eng::Image* world = image("World", root);
    eng::Time::setTimeScale(0);
    menu->crossFadeAlpha(0.f, 1.f, true);
    world->crossFadeAlpha(0.f, 1.f, false);
    for (int i = 0; i < 30; ++i) frame(1.0 / 60);
    EXPECT_NEAR(menu->fadeAlpha(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(world->fadeAlpha(), 1.f);
    EXPECT_TRUE(world->isFading());
    for (int i = 0; i < 40; ++i) frame(1.0 / 60);
    EXPECT_FLOAT_EQ(menu->fadeAlpha(), 0.f);
    EXPECT_FALSE(menu->isFading());
    // Game time moves again: the scaled fade runs at the game's pace (half speed here).
    eng::Time::setTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) frame(1.0 / 60);
    EXPECT_NEAR(world->fadeAlpha(), 0.5f, 0.02f);
    eng::Time::setTimeScale(1);
}

TEST_F(UiTest, CrossFadeEdgesAndTheDrawnColour) {
    eng::Object* root = canvas();
    eng::Object* panel = element("Panel", root, {}, {});
    auto* group = panel->addComponent<eng::CanvasGroup>();
    eng::Image* img = image("Img", panel);
    img->setColor({1, 0.5f, 0.25f, 0.8f});
    // A zero duration sets the alpha at once; a new fade starts from where the last one is.
    img->crossFadeAlpha(0.01f, 0.f, true);
    EXPECT_FLOAT_EQ(img->fadeAlpha(), 0.01f);
    img->crossFadeAlpha(1.f, 0.5f, true);
    for (int i = 0; i < 15; ++i) frame(1.0 / 60);
    img->crossFadeAlpha(0.f, 0.5f, true);
    float at = img->fadeAlpha();
    EXPECT_GT(at, 0.4f);
    frame(0.25);
    EXPECT_NEAR(img->fadeAlpha(), at * 0.5f, 0.02f);
    // Switching the graphic off stops the fade where it is.
    img->setEnabled(false);
    float stopped = img->fadeAlpha();
    frame(0.25);
    img->setEnabled(true);
    frame(0.25);
    EXPECT_FLOAT_EQ(img->fadeAlpha(), stopped);

    img->setFadeAlpha(0.5f);
    group->alpha = 0.5f;
    eng::Color c = img->drawColor();
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.8f * 0.5f * 0.5f);
    // Colour fades change red, green and blue, and alpha only when asked.
    img->crossFadeColor({0, 0, 0, 0}, 0.f, true, false);
    EXPECT_FLOAT_EQ(img->drawColor().r, 0.f);
    EXPECT_FLOAT_EQ(img->fadeAlpha(), 0.5f);
}

// A vertical two-colour gradient, as a game's effect would write it.
class TestGradient : public eng::MeshEffect {
    TB_COMPONENT(TestGradient, eng::MeshEffect)
  public:
    int runs = 0;
    void modifyMesh(std::vector<eng::Vertex2D>& v) override {
        ++runs;
        if (v.empty()) return;
        float lo = v[0].position.y, hi = lo;
        for (auto& x : v) lo = std::min(lo, x.position.y), hi = std::max(hi, x.position.y);
        for (auto& x : v) {
            float t = hi > lo ? (x.position.y - lo) / (hi - lo) : 0.f;
            x.color = eng::Color::lerp(eng::Color::black(), eng::Color::white(), t);
        }
    }
};
TB_REGISTER(TestGradient)

TEST_F(UiTest, MeshEffectsRewriteVertexColours) {
    eng::Object* root = canvas();
    eng::Image* img = image("Img", root, {0.5f, 0.5f}, {100, 100});
    img->setColor({1, 0, 0, 1});
    auto* fx = img->gameObject().addComponent<TestGradient>();
    Mesh m = meshOf(*img);
    ASSERT_FALSE(m.v.empty());
    EXPECT_EQ(fx->runs, 1);
    for (auto& v : m.v) {
        float expect = v.position.y > 360 ? 1.f : 0.f;  // top white, bottom black
        EXPECT_FLOAT_EQ(v.color.g, expect);
        EXPECT_FLOAT_EQ(v.color.b, expect);
    }
    fx->setEnabled(false);
    m = meshOf(*img);
    EXPECT_EQ(fx->runs, 1);
    for (auto& v : m.v) EXPECT_FLOAT_EQ(v.color.g, 0.f);
    // On a text, with its glyph runs intact.
    eng::Text* t = element("Label", root, {0.5f, 0.5f}, {300, 60})->addComponent<eng::Text>();
    t->setText("Level 12");
    t->setFontSize(30);
    auto* fx2 = t->gameObject().addComponent<TestGradient>();
    m = meshOf(*t);
    EXPECT_EQ(fx2->runs, 1);
    EXPECT_EQ(m.v.size(), 7u * 6u);  // seven glyphs with pixels, two triangles each
    EXPECT_NE(m.texture, nullptr);
}

TEST_F(UiTest, TextBestFitAndTheDumpedLabel) {
    eng::Object* root = canvas();
    eng::Text* t = element("Title", root, {0.5f, 0.5f}, {200, 40})->addComponent<eng::Text>();
    t->setText("Trial bike championship");
    t->setWrap(false);
    t->setBestFitRange(8, 60);
    EXPECT_EQ(t->sizeFor(200, 40), 14);  // no best fit: the font size
    t->setBestFit(true);
    int fit = t->sizeFor(200, 40);
    {
        eng::Vec2 at = t->resolvedFont()->measure(t->text(), float(fit));
        eng::Vec2 above = t->resolvedFont()->measure(t->text(), float(fit + 1));
        EXPECT_LE(at.x, 200.f);
        EXPECT_GT(above.x, 200.f);
    }
    EXPECT_LE(t->sizeFor(2000, 1000), 60);
    EXPECT_EQ(t->sizeFor(5, 5), 8);  // nothing fits: the smallest size
    ASSERT_NE(t->displayText(), nullptr);
    EXPECT_EQ(*t->displayText(), "Trial bike championship");
    t->setFontStyle(eng::Text::FontStyle::Bold);
    EXPECT_NE(t->resolvedFont()->name().find("Bold"), std::string::npos);
}

}  // namespace
}  // namespace tbtest
