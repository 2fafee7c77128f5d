/*
 * Clones the first button into a numbered row. The number f read from its name drives both the
 * names and the grid: copy k takes cell k - f, and the first button is cell 0.
 */
#include "menus/level_button_creator.h"

#include "engine/scene/instantiate.h"
#include "engine/ui/rect_transform.h"
#include "menus/level_button_name.h"

namespace game {

TB_REGISTER(LevelButtonCreator)

void LevelButtonCreator::reflect(eng::Reflector<LevelButtonCreator>& r) {
    r.field("FirstButton", &LevelButtonCreator::FirstButton)
        .field("startingNumber", &LevelButtonCreator::startingNumber)
        .field("ObjToCreateCount", &LevelButtonCreator::ObjToCreateCount)
        .field("gridColumns", &LevelButtonCreator::gridColumns)
        .field("gridSpacing", &LevelButtonCreator::gridSpacing);
}

void LevelButtonCreator::start() {
    eng::Object* first = FirstButton.get();
    if (!first || DoOnce) return;
    const auto name = ParseLevelButtonNameOrLog(first->name(), "LevelButtonCreator");
    if (!name) return;
    // Set only once the name has parsed, so a refused name does not count as done.
    DoOnce = true;
    const int f = name->number;
    startingNumber = f + 1;
    auto* firstRect = first->getComponent<eng::RectTransform>();
    const eng::Vec2 origin = firstRect ? firstRect->anchoredPosition() : eng::Vec2{0, 0};
    // With f = 5 and a count of 20 the copies are 6 to 24; a count of 1 or less makes none. The
    // long long sums keep a large f from overflowing.
    for (long long k = f + 1LL; k <= f + (long long)ObjToCreateCount - 1; ++k) {
        eng::Object* copy = eng::instantiate(*first, &transform());
        copy->setName(name->prefix + "_" + std::to_string(k));
        auto* rect = copy->getComponent<eng::RectTransform>();
        if (gridColumns > 0 && rect) {
            // With 5 columns, cell 7 is column 2 of row 1.
            const int i = int(k - f);
            rect->setAnchoredPosition({origin.x + float(i % gridColumns) * gridSpacing.x,
                                       origin.y - float(i / gridColumns) * gridSpacing.y});
        }
    }
}

}  // namespace game
