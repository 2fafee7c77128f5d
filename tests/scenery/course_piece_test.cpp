// A pooled course piece comes back as it was made: the colliders its ride switched off (a
// checkpoint that fired, an obstacle that was hit) are on again each time the spawner hands it
// out, and a collider the piece was made without stays off.
#include "scenery/course_piece.h"
#include "engine/physics/collider.h"
#include "scenery/object_creator_on_scene.h"
#include "scenery_fixture.h"

namespace tbtest {
namespace {

using game::CoursePiece;
using game::ObjectCreatorOnScene;

class CoursePieceTest : public SceneryTest {};

TEST_F(CoursePieceTest, AReusedPieceHasTheCollidersItWasMadeWithSwitchedOnAgain) {
    std::vector<eng::Object*> templates;
    for (int i = 0; i < 3; ++i) {
        eng::Object* t = makeTemplate("Piece" + std::to_string(i), "CheckPoint1");
        t->addComponent<CoursePiece>();
        eng::Object* gate = &t->transform().find("CheckPoint1")->gameObject();
        gate->addComponent<eng::BoxCollider>()->isTrigger(true);
        eng::Object* off = engine.newObject("Off", true);
        off->transform().setParent(&t->transform(), false);
        off->addComponent<eng::BoxCollider>()->setEnabled(false);
        templates.push_back(t);
    }
    eng::Object* owner = eng::Object::create("Bike");
    owner->setTag("Player");
    eng::Object* cursor = eng::Object::create("Cursor");
    eng::Object* o = eng::Object::create("Spawner", &cursor->transform());
    o->setActive(false);
    auto* s = o->addComponent<ObjectCreatorOnScene>();
    for (auto* t : templates) s->EasyObjects.emplace_back(t);
    o->setActive(true);
    frame();

    // Two templates are copied into the pool (one fewer than the list), then reused.
    eng::Object* first = s->GetObjectFromPool();
    ASSERT_NE(first, nullptr);
    s->GetObjectFromPool();
    auto* gate = first->transform().find("CheckPoint1")->gameObject().getComponent<eng::Collider>();
    auto* off = first->transform().find("Off")->gameObject().getComponent<eng::Collider>();
    ASSERT_TRUE(gate && off);
    gate->setEnabled(false);  // the bike rode through it
    EXPECT_EQ(s->GetObjectFromPool(), first);
    EXPECT_TRUE(gate->enabled());
    EXPECT_FALSE(off->enabled());
}

}  // namespace
}  // namespace tbtest
