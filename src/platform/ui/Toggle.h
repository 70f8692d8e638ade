#pragma once
// An on/off switch. A tap flips isOn and reports the new value. Drawn as a rounded switch
// track with a knob that sits right when on (colours below); set `drawSwitch` false to draw
// nothing and show or hide `checkmark` instead.
#include "platform/ui/Selectable.h"

namespace pw {

class GameObject;

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    GameObject* checkmark = nullptr;  // shown while on, when set
    bool drawSwitch = true;
    Color onColor = Color::Hex(0x3FBF6A);
    Color offColor = Color::Hex(0x6B6F7A);
    Color knobColor = Color::White();

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& d) override;
    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    void OnEnable() override;

private:
    bool isOn_ = false;
};

// A value bar: minValue..maxValue, dragged by the player when interactable (and when
// `draggable`), or used as a progress bar. Fills from the left.
class Slider : public Selectable {
public:
    UiEvent<float> onValueChanged;
    bool wholeNumbers = false;
    bool draggable = true;  // false: a display bar that takes no input
    bool showHandle = true;
    Color trackColor = Color::Hex(0x2A2E39);
    Color fillColor = Color::Hex(0x48B3FF);
    Color handleColor = Color::White();

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // Position of the value in the range, 0..1.
    float normalizedValue() const;
    void SetRange(float minValue, float maxValue);
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

    bool RaycastHit(Vec2 point, const Rect& rect) const override;
    bool TakesPress() const override { return draggable; }
    bool TakesDrag() const override { return draggable; }
    void OnPointerDown(const PointerEventData& d) override;
    void OnDrag(const PointerEventData& d) override;
    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    void ModifyLook(Look& look) const override;

private:
    float Clamped(float v) const;
    void SetFromPointer(Vec2 canvasPoint);

    float min_ = 0.f, max_ = 1.f, value_ = 0.f;
};

}  // namespace pw
