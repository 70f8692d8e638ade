#pragma once
// Interface objects by name, for scripted play ("tap NAME", "hold NAME SECONDS") and tests.
// Finding a widget inside a scroll list scrolls it into view first, as a player would.
// An object's name is its GameObject name; among several objects of one name (pooled
// panels) the one that is active and on an enabled canvas counts.
#include <string_view>

#include "platform/engine/Math.h"

namespace pw {

class Canvas;
class Engine;
class GameObject;
class Scene;
class UiBehaviour;

namespace ui {

struct WidgetInfo {
    GameObject* object = nullptr;
    // The element that takes the press: on the object, else in its children, else above it.
    UiBehaviour* element = nullptr;
    Canvas* canvas = nullptr;
    Vec2 canvasCenter{0.f, 0.f};  // canvas pixels
    Vec2 screenCenter{0.f, 0.f};  // window pixels, the space of PointerEvent::screen
    bool interactable = false;    // a selectable that would act on a tap now
    explicit operator bool() const { return object != nullptr; }
};

WidgetInfo FindWidget(Scene& scene, std::string_view name);

// Sends a pointer down (and up) at the widget's centre through the engine's input, the way a
// finger would. False when there is no such widget or the interface did not take the press.
bool PressWidget(Engine& engine, Scene& scene, std::string_view name, int pointerId = 0);
bool ReleaseWidget(Engine& engine, Scene& scene, std::string_view name, int pointerId = 0);
bool TapWidget(Engine& engine, Scene& scene, std::string_view name, int pointerId = 0);

}  // namespace ui
}  // namespace pw
