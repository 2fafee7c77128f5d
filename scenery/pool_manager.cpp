/*
 * Hands out copies of a template, making new ones until a count is reached and then cycling
 * through those that still exist. Both routes end in the same renaming and activation.
 */
#include "scenery/pool_manager.h"

#include "engine/core/log.h"
#include "engine/scene/instantiate.h"

namespace game {

TB_REGISTER(PoolManager)

void PoolManager::reflect(eng::Reflector<PoolManager>& r) {
    r.field("NoOfObjectsToBeCreated", &PoolManager::NoOfObjectsToBeCreated)
        .field("ObjectToCreate", &PoolManager::ObjectToCreate)
        .field("NameToAppend", &PoolManager::NameToAppend);
}

eng::Object* PoolManager::GetBulletObject() {
    eng::Object* obj = nullptr;
    const eng::Object* original = ObjectToCreate.get();
    // Counts copies made, not copies alive: nothing here lowers it, so a destroyed copy is not
    // replaced. With 30 set, counts 0 to 28 pass, which gives 29 copies.
    if (original && currentObjectGenerattionCount < NoOfObjectsToBeCreated - 1) {
        obj = eng::instantiate(*original, &transform());
        AllObjects.emplace_back(obj);
        ++currentObjectGenerattionCount;
    } else {
        // Copies destroyed elsewhere leave the rotation.
        std::erase_if(AllObjects, [](const eng::Ref<eng::Object>& o) { return !o; });
        // Reached with a template too, when the limit allows no copies or all of them have been
        // destroyed.
        if (AllObjects.empty()) {
            if (!warned_)
                eng::Log::error("PoolManager on " + gameObject().path() +
                                (original ? " keeps no copies (NoOfObjectsToBeCreated is " +
                                                std::to_string(NoOfObjectsToBeCreated) + ")"
                                          : " has no template to copy") +
                                "; it hands out nothing.");
            warned_ = true;
            return nullptr;
        }
        // The erasing above can leave the index past the end: index 4 with 3 copies left starts
        // again at 0.
        if (SlectedIndex >= int(AllObjects.size())) SlectedIndex = 0;
        obj = AllObjects[size_t(SlectedIndex)].get();
        SlectedIndex = (SlectedIndex + 1) % int(AllObjects.size());
    }
    obj->setName(NameToAppend);
    obj->setActive(true);
    selected.reset(obj);
    return obj;
}

void PoolManager::onValidate() {
    std::string where = "PoolManager on " + gameObject().path() + ": ";
    if (!ObjectToCreate) eng::Log::warning(where + "no template to copy (ObjectToCreate).");
    if (NoOfObjectsToBeCreated < 2)
        eng::Log::warning(where + "NoOfObjectsToBeCreated below 2 keeps no copies.");
}

}  // namespace game
