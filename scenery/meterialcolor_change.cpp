/*
 * Writes the random tints into the materials themselves, held by shared pointer, so whatever else
 * draws with the same material changes too.
 */
#include "scenery/meterialcolor_change.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/render_assets.h"

namespace game {

TB_REGISTER(MeterialcolorChange)

void MeterialcolorChange::reflect(eng::Reflector<MeterialcolorChange>& r) {
    r.field("materials", &MeterialcolorChange::materials)
        .field("Colors", &MeterialcolorChange::Colors);
}

void MeterialcolorChange::start() {
    if (Colors.empty()) return;  // reported when the scene loads
    // Each material draws independently, so two may get the same colour; empty slots are skipped.
    for (auto& m : materials)
        if (m)
            m->setColor("_TintColor",
                        Colors[size_t(eng::Random::Range(0, int(Colors.size()) - 1))]);
}

void MeterialcolorChange::onValidate() {
    if (Colors.empty() && !materials.empty())
        eng::Log::warning("MeterialcolorChange on " + gameObject().path() +
                          ": no Colors to pick from.");
}

}  // namespace game
