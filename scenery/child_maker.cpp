/*
 * Copies the template under its own transform once, in start; with no template it makes nothing,
 * and onValidate logs a warning.
 */
#include "scenery/child_maker.h"

#include "engine/core/log.h"
#include "engine/scene/instantiate.h"

namespace game {

TB_REGISTER(ChildMaker)

void ChildMaker::start() {
    if (const eng::Object* o = Obj.get()) eng::instantiate(*o, &transform());
}

void ChildMaker::onValidate() {
    if (!Obj)
        eng::Log::warning("ChildMaker on " + gameObject().path() + ": no template (Obj) to copy.");
}

}  // namespace game
