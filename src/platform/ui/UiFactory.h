#pragma once
// Shorthands for laying interfaces out in code: each makes a named child object with a
// RectTransform (stretched over the parent; set anchors, pivot and size after) and the
// parts of one widget.
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace pw {

class Button;
class Canvas;
class GameObject;
class Image;
class Label;
class RectTransform;
class Scene;

namespace ui {

// A root object with a Canvas (and its SafeArea child).
Canvas* CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);
RectTransform* CreateRect(RectTransform& parent, std::string name);
Image* CreateImage(RectTransform& parent, std::string name, Color color, float cornerRadius = 0.f);
Label* CreateLabel(RectTransform& parent, std::string name, std::string_view text, float fontSize,
                   Color color = Color::White());
// A rounded button with a centred caption label named "Text".
Button* CreateButton(RectTransform& parent, std::string name, std::string_view caption, Color background,
                     float fontSize = 28.f);

}  // namespace ui
}  // namespace pw
