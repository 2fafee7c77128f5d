/*
 * Calls staticType() on the interface component types, so that a single call to
 * registerUiComponentTypes() reaches them all.
 */
#include "engine/ui/component_types.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fit_height_to_children.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/keyboard_navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace eng {

// No result is kept, so the calls matter only for their effect. A new component type needs its own
// line here to be reached.
void registerUiComponentTypes() {
    Button::staticType();
    Canvas::staticType();
    CanvasScaler::staticType();
    CanvasGroup::staticType();
    FitHeightToChildren::staticType();
    Graphic::staticType();
    MeshEffect::staticType();
    Image::staticType();
    KeyboardNavigation::staticType();
    RectTransform::staticType();
    Selectable::staticType();
    Slider::staticType();
    Text::staticType();
}

}  // namespace eng
