#pragma once
// A value between minValue and maxValue that the pointer sets by pressing or dragging along
// the slider. The value is always held within the range (a range given high to low holds it
// the same way) and, with wholeNumbers, rounded to the nearest whole number (a half to the
// even one). A change calls onValueChanged and the value listeners; setting the value it
// already has calls nothing.
//
// fillRect (stretched from the start up to the value) and handleRect (at the value) are
// optional children that show it; the pointer is measured along the handle's parent, else the
// fill's parent, else the slider itself.
#include <functional>
#include <vector>

#include "engine/scene/callback_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace eng {

class Slider final : public Selectable {
    TB_COMPONENT(Slider, Selectable)
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float minValue() const { return minValue_; }
    void setMinValue(float v);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    Direction direction() const { return direction_; }
    void setDirection(Direction d) {
        direction_ = d;
        updateVisuals();
    }

    CallbackList& onValueChanged() { return onValueChanged_; }
    void addValueListener(std::function<void(float)> f) { valueListeners_.push_back(std::move(f)); }

    RectTransform* fillRect() const { return fillRect_.get(); }
    void setFillRect(RectTransform* r) {
        fillRect_.reset(r);
        updateVisuals();
    }
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* r) {
        handleRect_.reset(r);
        updateVisuals();
    }

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;

    static void reflect(Reflector<Slider>& r);

  protected:
    void onEnable() override;

  private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void setFromPointer(Vec2 screenPoint);

    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    bool wholeNumbers_ = false;
    float value_ = 0.f;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    CallbackList onValueChanged_;
    std::vector<std::function<void(float)>> valueListeners_;
};

}  // namespace eng
