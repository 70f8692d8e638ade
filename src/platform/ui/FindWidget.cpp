/*
 * Looks a name up in the scene and sends pointer events to the place where the match sits on
 * screen. Press, release and tap run the lookup afresh and keep no handle between calls, so a
 * widget that moved in the meantime is followed. The events go through the engine's own dispatch,
 * and a down and its up belong together by pointer id.
 */
#include "platform/ui/FindWidget.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Selectable.h"

namespace pw::ui {
namespace {

UiBehaviour* PressTaker(GameObject& go) {
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<UiBehaviour*>(c.get()); b && b->TakesPress()) return b;
    return nullptr;
}

// The order decides who gets the press: a caption without links takes none itself, so the search
// ends at the button above it. Null means that nothing takes the press.
UiBehaviour* FindElement(GameObject& go) {
    if (auto* b = PressTaker(go)) return b;
    if (auto* s = go.GetComponentInChildren<Selectable>()) return s;
    for (Transform* t = go.transform().parent(); t; t = t->parent())
        if (auto* b = PressTaker(t->gameObject())) return b;
    return nullptr;
}

}  // namespace

// The first match in scene order wins. ScrollIntoView acts on the scene, so even a plain lookup
// can move a list.
WidgetInfo FindWidget(Scene& scene, std::string_view name) {
    WidgetInfo info;
    for (const auto& o : scene.objects()) {
        GameObject& go = *o;
        if (go.isDestroyed() || go.name() != name || !go.activeInHierarchy()) continue;
        auto* rt = go.GetComponent<RectTransform>();
        Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        // A player scrolls a list to what they look for before tapping it.
        for (Transform* t = go.transform().parent(); t; t = t->parent())
            if (auto* list = t->gameObject().GetComponent<ScrollList>()) list->ScrollIntoView(*rt);
        info.object = &go;
        info.canvas = canvas;
        info.element = FindElement(go);
        // Read after the scrolling above, or the centre would be the place the widget has just
        // left.
        info.canvasCenter = rt->GetWorldCenter();
        info.screenCenter = canvas->CanvasToScreen(info.canvasCenter);
        auto* sel = dynamic_cast<Selectable*>(info.element);
        // An element that is no Selectable, such as a label with links, counts as interactable by
        // being there.
        info.interactable = sel ? sel->IsInteractable() : info.element != nullptr;
        return info;
    }
    return info;
}

bool PressWidget(Engine& engine, Scene& scene, std::string_view name, int pointerId) {
    const WidgetInfo w = FindWidget(scene, name);
    if (!w) return false;
    PointerEvent e;
    e.type = PointerEvent::Type::Down;
    e.screen = w.screenCenter;
    e.pointerId = pointerId;
    return engine.DispatchPointer(e);
}

bool ReleaseWidget(Engine& engine, Scene& scene, std::string_view name, int pointerId) {
    const WidgetInfo w = FindWidget(scene, name);
    PointerEvent e;
    e.type = PointerEvent::Type::Up;
    e.pointerId = pointerId;
    // Lifts where the widget is; if it went away meanwhile, the lift still ends the press.
    e.screen = w ? w.screenCenter : Vec2{-1.f, -1.f};
    return engine.DispatchPointer(e);
}

// The release looks the name up again, since the press may have moved or closed the widget. Its
// result does not change the answer.
bool TapWidget(Engine& engine, Scene& scene, std::string_view name, int pointerId) {
    if (!PressWidget(engine, scene, name, pointerId)) return false;
    ReleaseWidget(engine, scene, name, pointerId);
    return true;
}

}  // namespace pw::ui
