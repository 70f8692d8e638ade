/*
 * Builds interface objects in code by stacking small steps. CreateRect makes the child object,
 * CreateImage and CreateLabel add their component to such a child, and CreateButton combines both.
 * Each returns the component it is named for, so callers can go on to adjust layout and style.
 */
#include "platform/ui/UiFactory.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace pw::ui {

Canvas* CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
    GameObject* go = scene.CreateGameObject(std::move(name));
    go->SetActive(false);  // the sorting order must be set before the canvas registers
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    go->SetActive(true);
    return canvas;
}

RectTransform* CreateRect(RectTransform& parent, std::string name) {
    // The parent is passed at creation, so the object is already in the hierarchy when its
    // RectTransform is fetched.
    GameObject* go = parent.scene().CreateGameObject(std::move(name), &parent.transform());
    return RectTransform::Of(*go);
}

Image* CreateImage(RectTransform& parent, std::string name, Color color, float cornerRadius) {
    RectTransform* rt = CreateRect(parent, std::move(name));
    auto* image = rt->gameObject().AddComponent<Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

Label* CreateLabel(RectTransform& parent, std::string name, std::string_view text, float fontSize,
                   Color color) {
    RectTransform* rt = CreateRect(parent, std::move(name));
    auto* label = rt->gameObject().AddComponent<Label>();
    label->style.fontSize = fontSize;
    label->style.color = color;
    label->SetText(text);
    return label;
}

Button* CreateButton(RectTransform& parent, std::string name, std::string_view caption, Color background,
                     float fontSize) {
    // The background and the Button share one object, which carries the given name; the caption is
    // a child of it.
    Image* image = CreateImage(parent, std::move(name), background, 14.f);
    auto* button = image->gameObject().AddComponent<Button>();
    Label* text = CreateLabel(*image->rectTransform(), "Text", caption, fontSize);
    text->style.alignH = TextAlignH::Center;
    text->style.autoSize = true;
    // The caption follows the button's size, less these margins, when the caller resizes the
    // button later.
    text->rectTransform()->Stretch(8.f, 4.f, 8.f, 4.f);
    return button;
}

}  // namespace pw::ui
