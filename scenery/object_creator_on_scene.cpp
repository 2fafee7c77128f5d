/*
 * Places templates in the scene as the owner, found by tag, moves along. onEnable fills AllObjects
 * and starts the wait for the harder mix, fixedUpdate calls CreateObject for each stretch
 * travelled, and CreateObject gets an object from the pool or as a fresh copy and positions it. In
 * the chained modes the parent transform is the cursor that carries the end of the chain from one
 * call to the next. Both sources of objects advance the same instantiationCount through
 * AllObjects.
 */
#include "scenery/object_creator_on_scene.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "framework/oru_helper.h"

namespace game {

TB_REGISTER(ObjectCreatorOnScene)

void ObjectCreatorOnScene::reflect(eng::Reflector<ObjectCreatorOnScene>& r) {
    using S = ObjectCreatorOnScene;
    r.field("EasyObjects", &S::EasyObjects)
        .field("HardObjects", &S::HardObjects)
        .field("SwitchObjectTime", &S::SwitchObjectTime)
        .field("SelectedGenType", &S::SelectedGenType)
        .field("OwerTag", &S::OwerTag)
        .field("ObjectName", &S::ObjectName)
        .field("currentSelection", &S::currentSelection)
        .field("DistanceToCreate", &S::DistanceToCreate)
        .field("DistanceToStopCreating", &S::DistanceToStopCreating)
        .field("RandomizeLastValueForX_negative", &S::RandomizeLastValueForX_negative)
        .field("RandomizeLastValueForX_positive", &S::RandomizeLastValueForX_positive)
        .field("X_multipler", &S::X_multipler)
        .field("RandomizeLastValueForY_negative", &S::RandomizeLastValueForY_negative)
        .field("RandomizeLastValueForY_positive", &S::RandomizeLastValueForY_positive)
        .field("Y_multipler", &S::Y_multipler)
        .field("RandomizeLastValueForZ_negative", &S::RandomizeLastValueForZ_negative)
        .field("RandomizeLastValueForZ_positive", &S::RandomizeLastValueForZ_positive)
        .field("Z_multipler", &S::Z_multipler)
        .field("CanStartCreatingObjectsAtStart", &S::CanStartCreatingObjectsAtStart)
        .field("CreateObjectsOnStartCount", &S::CreateObjectsOnStartCount)
        .field("stopCreatingSortByWorld", &S::stopCreatingSortByWorld)
        .field("OffsetPosition_X", &S::OffsetPosition_X)
        .field("OffsetPosition_Y", &S::OffsetPosition_Y)
        .field("OffsetPosition_Z", &S::OffsetPosition_Z)
        .field("DestroyCountLimit", &S::DestroyCountLimit)
        .field("DestroyDelayTime", &S::DestroyDelayTime);
    r.op("CreateObject", &S::CreateObject)
        .op("StartCreatingObjects", &S::StartCreatingObjects)
        .op("StopCreating", &S::StopCreating);
}

// Each condition passes its own flag, so a fault that recurs at every placement is logged once per
// component and does not hide the others.
void ObjectCreatorOnScene::warnOnce(bool& flag, const std::string& text) {
    if (flag) return;
    flag = true;
    eng::Log::error(text);
}

void ObjectCreatorOnScene::randomizeList(Templates& list) {
    OruHelper::randomizeList(list);
}

// AllObjects is a copy of the shuffled list and is what placement reads, so later edits to the
// easy or hard list have no effect until it is assigned again. Every enabling starts a new wait.
void ObjectCreatorOnScene::onEnable() {
    // Enabled again after the switch, the easy list is gone: the hard mix goes on.
    if (EasyObjects.empty() && !HardObjects.empty()) {
        randomizeList(HardObjects);
        AllObjects = HardObjects;
    } else {
        randomizeList(EasyObjects);
        AllObjects = EasyObjects;
    }
    startRoutine(OruHelper::waitThenCallback(float(SwitchObjectTime), [this] { switchToHard(); }));
}

// Merges the easy templates into the hard ones and shuffles the lot. EasyObjects is cleared only
// after it has been copied, and its emptiness later tells onEnable that the switch has happened.
// Resetting the count makes the pool instantiate from the new mix; the pieces already pooled stay
// in rotation beside the new ones.
void ObjectCreatorOnScene::switchToHard() {
    eng::Log::info("Switched to Hard objects");
    HardObjects.insert(HardObjects.end(), EasyObjects.begin(), EasyObjects.end());
    randomizeList(HardObjects);
    AllObjects = HardObjects;
    instantiationCount = 0;
    EasyObjects.clear();
}

// Relies on onEnable having filled AllObjects. A short list is only reported, while a missing
// owner sets ownerMissing_ and keeps fixedUpdate from placing anything.
void ObjectCreatorOnScene::start() {
    CreatedObjCount = 0;
    if (AllObjects.size() <= 4)
        eng::Log::error("The object list of " + gameObject().path() +
                        " must be longer than 5 objects (it has " +
                        std::to_string(AllObjects.size()) + ").");
    eng::Object* owner = eng::Object::findWithTag(OwerTag);
    Owner.reset(owner ? &owner->transform() : nullptr);
    if (!owner) {
        ownerMissing_ = true;
        eng::Log::error("UNABLE TO FIND PLAYER FOR OBJECT CREATOR" + ObjectName);
        return;
    }
    if (CanStartCreatingObjectsAtStart) StartCreatingObjects();
}

void ObjectCreatorOnScene::fixedUpdate() {
    eng::Transform* owner = Owner.get();
    if (ownerMissing_ || !owner) return;
    eng::Vec3 p = owner->position();
    // The distance is a straight line from the last trigger point, so sideways and vertical
    // movement count too. lastPos advances even when CreateObject declines to place something, so
    // a refused placement is not retried until the owner has covered the distance again.
    if (eng::Vec3::distance(p, lastPos) > DistanceToCreate) {
        CreateObject();
        lastPos = p;
    }
}

void ObjectCreatorOnScene::StartCreatingObjects() {
    // The count is an upper limit: in the chained modes, calls place nothing once the cursor is
    // beyond DistanceToStopCreating.
    for (int i = 0; i < CreateObjectsOnStartCount; ++i) CreateObject();
}

void ObjectCreatorOnScene::StopCreating() {
    cancelInvoke("CreateObject");
    eng::Log::info("Stopped creating for " + gameObject().name());
}

// The multiplier scales the drawn value: a range of -1 to 1 with a multiplier of 3 gives -3 to 3,
// and a multiplier of 0 switches that axis off.
eng::Vec3 ObjectCreatorOnScene::randomOffset() const {
    return {eng::Random::Range(RandomizeLastValueForX_negative, RandomizeLastValueForX_positive) *
                float(X_multipler),
            eng::Random::Range(RandomizeLastValueForY_negative, RandomizeLastValueForY_positive) *
                float(Y_multipler),
            eng::Random::Range(RandomizeLastValueForZ_negative, RandomizeLastValueForZ_positive) *
                float(Z_multipler)};
}

// Only an empty list is checked here; the caller must keep i within AllObjects.
const eng::Object* ObjectCreatorOnScene::templateAt(int i) {
    if (AllObjects.empty()) {
        warnOnce(warnedEmpty_, "ObjectCreatorOnScene on " + gameObject().path() +
                                   " has no templates to place; it places nothing.");
        return nullptr;
    }
    const eng::Object* t = AllObjects[size_t(i)].get();
    if (!t)
        eng::Log::error("ObjectCreatorOnScene on " + gameObject().path() + ": template " +
                        std::to_string(i) + " is missing; nothing placed.");
    return t;
}

void ObjectCreatorOnScene::CreateObject() {
    // Nothing is placed while the game is paused, slowed or sped up.
    if (eng::Time::timeScale() != 1.f || stopCreatingSortByWorld) return;
    eng::Transform* owner = Owner.get();
    if (!owner) return;
    eng::Transform* cursor = transform().parent();
    bool chained = currentSelection != ReferencePoint::FromPlayer;
    if (chained) {
        if (!cursor) {
            warnOnce(warnedNoCursor_, "ObjectCreatorOnScene on " + gameObject().path() +
                                          " needs a parent object as its cursor; it places "
                                          "nothing.");
            return;
        }
        // This keeps the chain from running too far ahead; placement resumes once the owner comes
        // within range of the cursor.
        if (eng::Vec3::distance(cursor->position(), owner->position()) > DistanceToStopCreating)
            return;
    }

    eng::Object* obj =
        SelectedGenType == Generationtype::poolBased ? GetObjectFromPool() : GetObject();
    if (!obj) return;
    obj->setActive(true);
    eng::Object* last = obj;
    eng::Vec3 fixed{OffsetPosition_X, OffsetPosition_Y, OffsetPosition_Z};

    switch (currentSelection) {
        case ReferencePoint::lastObjectPostion:
            // A fixed step: from a cursor at z 0, an offset of 20 puts successive objects at 20,
            // 40 and 60.
            TargetPoint = cursor->position() + fixed;
            obj->transform().setPosition(TargetPoint);
            cursor->setPosition(TargetPoint);
            break;
        case ReferencePoint::EndObjectPosition: {
            // Here OffsetPosition is not used, only the random offset. The object must be moved
            // before its End child is read, because that world position becomes the start of the
            // next object.
            TargetPoint = cursor->position() + randomOffset();
            obj->transform().setPosition(TargetPoint);
            if (eng::Transform* end = obj->transform().find("End")) {
                cursor->setPosition(end->position());
            } else {
                warnOnce(warnedNoEnd_, "ObjectCreatorOnScene on " + gameObject().path() +
                                           ": the placed object " + obj->name() +
                                           " has no child named End; the next one goes on top.");
            }
            break;
        }
        case ReferencePoint::FromPlayer: {
            eng::Vec3 v = owner->position() + fixed + randomOffset();
            // Height is dropped, so objects stand at y 0 whatever the owner's height or the y
            // offsets.
            TargetPoint = {v.x, 0, v.z};
            // Keeps rows apart: after a row at z 50, a candidate at 55 is below 60 and moves to
            // 155. A candidate at 60 or more stays where it is.
            if (v.z < lastCreatePos.z + 10) TargetPoint.z = v.z + 100;
            lastCreatePos = {v.x, 0, TargetPoint.z};
            obj->transform().setPosition(TargetPoint);
            // Two more objects flank the first, 90 units to either side. They come from GetObject
            // even in pool mode, so they are retired through DestroyList.
            for (float side : {90.f, -90.f}) {
                eng::Object* extra = GetObject();
                if (!extra) break;
                extra->setActive(true);
                extra->transform().setPosition(TargetPoint + eng::Vec3{side, 0, 0});
                last = extra;
            }
            break;
        }
    }
    ++CreatedObjCount;
    // The number counts calls, not objects: of a row of three, only the last one placed gets the
    // name.
    last->setName(gameObject().name() + "_" + std::to_string(CreatedObjCount));
}

eng::Object* ObjectCreatorOnScene::GetObjectFromPool() {
    eng::Object* obj = nullptr;
    // The pool grows to one fewer than the templates: five give four objects, from indices 0 to 3.
    // The cast to int matters, since an empty list must give -1 and not wrap round to a huge
    // unsigned number.
    if (instantiationCount < int(AllObjects.size()) - 1) {
        const eng::Object* t = templateAt(instantiationCount++);
        if (!t) return nullptr;
        obj = eng::instantiate(*t);
        poolList.emplace_back(obj);
    } else {
        // Pooled objects destroyed by someone else drop out of the rotation.
        std::erase_if(poolList, [](const eng::Ref<eng::Object>& o) { return !o; });
        if (poolList.empty()) {
            warnOnce(warnedPool_, "ObjectCreatorOnScene on " + gameObject().path() +
                                      ": the pool is empty (it holds one fewer than the " +
                                      std::to_string(AllObjects.size()) +
                                      " templates); nothing placed.");
            return nullptr;
        }
        // The front object was handed out longest ago. Moving it to the back turns A, B, C into B,
        // C, A; the purge above ensures that the front still exists.
        obj = poolList.front().get();
        poolList.erase(poolList.begin());
        poolList.emplace_back(obj);
    }
    obj->setActive(true);
    // Reaches CoursePiece::REBUILD, which switches the colliders back on; new copies get the
    // message too.
    obj->broadcastMessage("REBUILD");
    return obj;
}

eng::Object* ObjectCreatorOnScene::GetObject() {
    // The list may have been replaced since the last call, so the index is brought into range
    // before templateAt uses it.
    if (instantiationCount >= int(AllObjects.size())) instantiationCount = 0;
    const eng::Object* t = templateAt(instantiationCount);
    if (!t) return nullptr;
    eng::Object* obj = eng::instantiate(*t);
    if (++instantiationCount >= int(AllObjects.size())) instantiationCount = 0;
    DestroyList.emplace_back(obj);
    // With a limit of 3, the fourth copy schedules the first for destruction after
    // DestroyDelayTime. The entry leaves the list at once, even if its object is already gone.
    if (int(DestroyList.size()) > DestroyCountLimit) {
        if (eng::Object* oldest = DestroyList.front().get())
            eng::Object::destroy(oldest, DestroyDelayTime);
        DestroyList.erase(DestroyList.begin());
    }
    return obj;
}

// Reports settings that placement would otherwise meet only during play; it changes none of them.
void ObjectCreatorOnScene::onValidate() {
    std::string where = "ObjectCreatorOnScene on " + gameObject().path() + ": ";
    if (EasyObjects.empty() && HardObjects.empty())
        eng::Log::warning(where + "no templates in EasyObjects or HardObjects.");
    if (currentSelection != ReferencePoint::FromPlayer && !transform().parent())
        eng::Log::warning(where + "the cursor is the parent object, and it has none.");
    if (DistanceToCreate <= 0)
        eng::Log::warning(where +
                          "DistanceToCreate is not above 0: every physics step of a "
                          "moving owner places an object.");
    if (DestroyCountLimit < 0) eng::Log::warning(where + "DestroyCountLimit is below 0.");
}

}  // namespace game
