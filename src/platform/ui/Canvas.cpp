#include "platform/ui/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Tween.h"

namespace pw {
namespace {

// Holds enabled canvases only: OnEnable adds and OnDisable removes. The static is built on first
// use, so it does not depend on initialisation order between source files.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}

// Scales a frame about the centre of its rect (pressed feedback).
UiFrame ScaledAboutCentre(const UiFrame& f, float k) {
    if (k == 1.f) return f;
    UiFrame out = f;
    const Vec2 c = f.local.center();
    // Moves the offset so that the centre stays put. With offset 0, scale 1, centre 50 and k 0.9
    // the new offset is 5, and 5 + 0.9 * 50 is 50 again.
    out.offset = f.offset + f.scale * (c - k * c);
    out.scale = f.scale * k;
    return out;
}

struct PaintWalk {
    UiPainter& painter;
    std::vector<UiBehaviour*>& parts;  // scratch, reused down the walk and across frames

    void Node(GameObject& go, const UiFrame& parentFrame, UiBehaviour::Look look) {
        if (!go.activeSelf()) return;
        auto* rt = go.GetComponent<RectTransform>();
        UiFrame f = rt ? rt->FrameIn(parentFrame) : parentFrame;
        const size_t first = parts.size();
        bool clips = false;
        for (const auto& c : go.components()) {
            auto* b = dynamic_cast<UiBehaviour*>(c.get());
            if (!b || !b->enabled()) continue;
            parts.push_back(b);
            b->ModifyLook(look);
            clips = clips || b->ClipsChildren();
        }
        f = ScaledAboutCentre(f, look.pressScale);
        look.pressScale = 1.f;
        PaintContext ctx;
        ctx.frame = f;
        ctx.rect = f.canvasRect();
        ctx.scale = std::min(std::fabs(f.scale.x), std::fabs(f.scale.y));
        ctx.alpha = look.alpha;
        ctx.tint = look.tint;
        if (ctx.alpha > 0.f) {
            for (size_t i = first; i < parts.size(); ++i) parts[i]->Paint(painter, ctx);
        }
        if (look.alpha <= 0.f) {  // a fully faded subtree draws nothing
            parts.resize(first);
            return;
        }
        // This node's parts stay on the scratch stack under its children's, for PaintOver.
        const size_t count = parts.size() - first;
        if (clips) painter.PushClip(ctx.rect);
        const auto& kids = go.transform().children();
        for (size_t i = 0; i < kids.size(); ++i) Node(kids[i]->gameObject(), f, look);
        if (clips) painter.PopClip();
        for (size_t i = first; i < first + count; ++i) parts[i]->PaintOver(painter, ctx);
        parts.resize(first);
    }
};

struct RaycastWalk {
    Vec2 point;
    GameObject* hit = nullptr;

    // Each hit overwrites the one before, so the last in draw order wins. The press scale is not
    // applied here: a button drawn smaller while pressed keeps its full touch area.
    void Node(GameObject& go, const UiFrame& parentFrame, const Rect& clip) {
        if (!go.activeSelf()) return;
        auto* rt = go.GetComponent<RectTransform>();
        const UiFrame f = rt ? rt->FrameIn(parentFrame) : parentFrame;
        const Rect r = f.canvasRect();
        bool hidden = false, clips = false, hits = false;
        for (const auto& c : go.components()) {
            auto* b = dynamic_cast<UiBehaviour*>(c.get());
            if (!b || !b->enabled()) continue;
            if (b->HidesFromRaycast()) hidden = true;
            if (b->ClipsChildren()) clips = true;
            if (!hits && clip.Contains(point) && b->RaycastHit(point, r)) hits = true;
        }
        // Tested after the loop so that the order of components does not matter. The whole subtree
        // is skipped, while a hit found earlier in the walk stands.
        if (hidden) return;
        if (hits) hit = &go;  // later in draw order is on top
        // A node's own clip limits its children only; the node itself was tested against the clip
        // it inherited.
        const Rect inner = clips ? clip.Intersect(r) : clip;
        for (Transform* child : go.transform().children()) Node(child->gameObject(), f, inner);
    }
};

// The last cancel button in draw order whose subtree takes taps.
struct CancelWalk {
    Button* found = nullptr;

    void Node(GameObject& go) {
        if (!go.activeSelf()) return;
        for (const auto& c : go.components()) {
            auto* b = dynamic_cast<UiBehaviour*>(c.get());
            if (b && b->enabled() && b->HidesFromRaycast()) return;  // a closing window
        }
        if (auto* button = go.GetComponent<Button>(); button && button->cancel && button->IsInteractable())
            found = button;
        for (Transform* child : go.transform().children()) Node(child->gameObject());
    }
};

}  // namespace

UiBehaviour::~UiBehaviour() {
    // Canvases keep plain pointers to elements. A disabled canvas is not in the registry, but its
    // OnDisable has already emptied its pointer, focus and popup state.
    Canvas::ForgetEverywhere(this);
    TweenRunner::CancelAllFor(this);
}

RectTransform* UiBehaviour::rectTransform() const {
    return RectTransform::Of(gameObject());
}

const std::vector<Canvas*>& Canvas::All() {
    // This is the live list, not a copy: enabling or disabling a canvas while looping over it
    // invalidates the iterators.
    return Registry();
}

void Canvas::Awake() {
    rect_ = RectTransform::Of(gameObject());
    rect_->ownCanvas_ = this;
    GameObject* safe = scene().CreateGameObject("SafeArea", &transform());
    safeArea_ = safe->AddComponent<RectTransform>();
    ApplySafeArea();
}

void Canvas::OnEnable() {
    auto& all = Registry();
    all.push_back(this);
    // The stable sort keeps canvases of equal sortingOrder in the order they were enabled.
    std::stable_sort(all.begin(), all.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // The higher canvas is asked first: sortingOrder 5 gives priority 1005, ahead of 1000 for
    // sortingOrder 0.
    if (Engine* e = Engine::Instance()) e->AddInputHandler(this, kInputPriority + sortingOrder);
}

void Canvas::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (Engine* e = Engine::Instance()) e->RemoveInputHandler(this);
    // A pointer held at this moment is forgotten, so after a new enable its remaining events are
    // not taken until it goes down again.
    pointers_.clear();
    // Goes through SetFocus rather than clearing the member, so the field is told and text input
    // stops.
    SetFocus(nullptr);
    openDropdown_ = nullptr;
}

void Canvas::OnDestroy() {
    if (rect_) rect_->ownCanvas_ = nullptr;
}

// A 1080 x 2400 window gives a scale of min(2, 2.5) = 2 and a canvas of 540 x 1200: the width fits
// exactly and the height gains 240.
void Canvas::SetScreenSize(Vec2 windowPixels) {
    if (windowPixels.x < 1.f || windowPixels.y < 1.f) return;  // minimised: keep the last layout
    screen_ = windowPixels;
    // The whole reference area fits; the longer side of the window gains canvas room.
    scale_ = std::min(screen_.x / kReferenceWidth, screen_.y / kReferenceHeight);
    ApplySafeArea();
}

void Canvas::SetSafeArea(const Rect& windowPixels) {
    safeScreen_ = windowPixels;
    ApplySafeArea();
}

void Canvas::ApplySafeArea() {
    // The size setters may run before Awake has made the child; Awake applies the stored values
    // itself.
    if (!safeArea_) return;
    Rect s = safeScreen_;
    if (s.w <= 0.f || s.h <= 0.f) s = Rect(0.f, 0.f, screen_.x, screen_.y);
    s = s.Intersect(Rect(0.f, 0.f, screen_.x, screen_.y));
    // Anchors are fractions of the window, so no scale is needed. In a 540 x 960 window a safe
    // rect from y 48 to 960 gives 0.05 and 1. Clipping to the window first keeps the fractions
    // within 0 and 1.
    safeArea_->anchorMin = {s.x / screen_.x, s.y / screen_.y};
    safeArea_->anchorMax = {s.xMax() / screen_.x, s.yMax() / screen_.y};
    safeArea_->sizeDelta = {0.f, 0.f};
    safeArea_->anchoredPosition = {0.f, 0.f};
}

namespace {

struct ScaleState {
    float scale = 1.f;
    int nextId = 1;
    std::vector<std::pair<int, std::function<void(float)>>> listeners;
};

ScaleState& Scale() {
    static ScaleState state;
    return state;
}

}  // namespace

void Canvas::SetInterfaceScale(float scale) {
    if (!(scale > 0.f)) return;
    ScaleState& s = Scale();
    if (scale == s.scale) return;
    s.scale = scale;
    // A copy: a listener may remove itself.
    const auto listeners = s.listeners;
    for (const auto& [id, listener] : listeners) listener(scale);
}

float Canvas::interfaceScale() {
    return Scale().scale;
}

int Canvas::AddInterfaceScaleListener(std::function<void(float)> listener) {
    ScaleState& s = Scale();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void Canvas::RemoveInterfaceScaleListener(int id) {
    auto& l = Scale().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& entry) { return entry.first == id; }),
            l.end());
}

UiFrame Canvas::RootFrame() const {
    UiFrame f;
    const float k = interfaceScale();
    const Vec2 size = layoutSize();
    f.local = Rect(0.f, 0.f, size.x, size.y);
    f.scale = {k, k};
    return f;
}

GameObject* Canvas::Raycast(Vec2 canvasPoint) const {
    if (!isActiveAndEnabled()) return nullptr;
    RaycastWalk walk{canvasPoint};
    const UiFrame root = RootFrame();
    const Rect all = root.canvasRect();  // taps arrive in canvas pixels
    for (Transform* child : transform().children()) walk.Node(child->gameObject(), root, all);
    return walk.hit;
}

Button* Canvas::TopmostCancelButton() const {
    if (!isActiveAndEnabled()) return nullptr;
    CancelWalk walk;
    for (Transform* child : transform().children()) walk.Node(child->gameObject());
    return walk.found;
}

void Canvas::Paint(UiPainter& painter) {
    if (!isActiveAndEnabled()) return;
    paintScratch_.clear();
    PaintWalk walk{painter, paintScratch_};
    const UiFrame root = RootFrame();
    for (Transform* child : transform().children()) walk.Node(child->gameObject(), root, {});
    // Painted after the tree, so the list lies above every element and outside the clips of the
    // panels that hold the dropdown.
    if (openDropdown_ && Live(openDropdown_)) openDropdown_->PaintPopup(painter);
}

// ---- input ----

Canvas::PointerState* Canvas::StateFor(int pointerId, bool create) {
    for (auto& s : pointers_)
        if (s.id == pointerId) return &s;
    if (!create) return nullptr;
    // Growing the vector can move its elements, so pointers and references to other states must
    // not be kept across this call.
    pointers_.push_back({});
    pointers_.back().id = pointerId;
    return &pointers_.back();
}

bool Canvas::Live(const UiBehaviour* b) const {
    return b && b->isActiveAndEnabled();
}

PointerEventData Canvas::DataFor(const PointerState& s, Vec2 delta) const {
    PointerEventData d;
    d.pointerId = s.id;
    d.position = s.position;
    d.pressPosition = s.pressPosition;
    d.delta = delta;
    return d;
}

bool Canvas::IsOver(const UiBehaviour* b, GameObject* hit) const {
    // Climbs from the hit object, so a hit on a button's label counts as being over the button. No
    // hit gives false.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &b->gameObject()) return true;
    return false;
}

bool Canvas::HandlePointer(const PointerEvent& e) {
    if (!isActiveAndEnabled()) return false;
    const Vec2 p = ScreenToCanvas(e.screen);
    if (e.type == PointerEvent::Type::Down) {
        // The unfinished press is ended as cancelled: its targets get their up and end of drag,
        // but no click.
        if (PointerState* old = StateFor(e.pointerId, false)) PointerUp(*old, true);  // lost an Up
        if (openDropdown_) {
            PointerState& s = *StateFor(e.pointerId, true);
            s.down = true;
            s.position = s.pressPosition = p;
            // Marks the pointer for its whole life, so when this Down closes the list, the
            // following Move and Up are still swallowed and do not reach what lies below.
            s.toPopup = true;
            if (Live(openDropdown_)) openDropdown_->PopupPointer(e.type, DataFor(s, {}));
            return true;
        }
        GameObject* hit = Raycast(p);
        // A tap on the focused field or something inside it keeps the focus; a tap anywhere else
        // drops it before the new target hears of the press.
        if (focused_ && !(hit && IsOver(focused_, hit))) SetFocus(nullptr);
        if (!hit) return false;  // not ours: the play field gets it
        PointerState& s = *StateFor(e.pointerId, true);
        s = PointerState{};
        s.id = e.pointerId;
        s.down = true;
        s.position = s.pressPosition = p;
        // The two targets are looked up independently, each the nearest that accepts. For a button
        // in a scrolling list the press goes to the button and the drag to the list.
        for (Transform* t = &hit->transform(); t && t != &transform(); t = t->parent()) {
            for (const auto& c : t->gameObject().components()) {
                auto* b = dynamic_cast<UiBehaviour*>(c.get());
                if (!Live(b)) continue;
                if (!s.press && b->TakesPress()) s.press = b;
                if (!s.drag && b->TakesDrag()) s.drag = b;
            }
            if (s.press && s.drag) break;
        }
        PointerDown(s);
        return true;
    }
    PointerState* s = StateFor(e.pointerId, false);
    // No state means the Down was not taken here, so the rest of that pointer is declined too.
    if (!s || !s->down) return false;
    // Must come before the position is overwritten, or every delta would be zero.
    const Vec2 delta = p - s->position;
    s->position = p;
    if (s->toPopup) {
        if (openDropdown_ && Live(openDropdown_)) openDropdown_->PopupPointer(e.type, DataFor(*s, delta));
        if (e.type == PointerEvent::Type::Up || e.type == PointerEvent::Type::Cancel)
            pointers_.erase(pointers_.begin() + (s - pointers_.data()));
        return true;
    }
    switch (e.type) {
        case PointerEvent::Type::Move:
            PointerMove(*s, delta);
            break;
        case PointerEvent::Type::Up:
            PointerUp(*s, false);
            break;
        case PointerEvent::Type::Cancel:
            PointerUp(*s, true);
            break;
        case PointerEvent::Type::Down:
            break;
    }
    return true;
}

void Canvas::PointerDown(PointerState& s) {
    const PointerEventData d = DataFor(s, {});
    if (Live(s.press)) {
        s.inside = true;
        s.press->OnPointerEnter(d);
        // Checked again because the enter handler may have disabled or destroyed the element;
        // Forget nulls s.press in the second case.
        if (Live(s.press)) s.press->OnPointerDown(d);
    }
}

void Canvas::PointerMove(PointerState& s, Vec2 delta) {
    const PointerEventData d = DataFor(s, delta);
    if (!Live(s.press)) s.press = nullptr;
    if (!Live(s.drag)) s.drag = nullptr;
    if (!s.dragging && s.drag) {
        const Vec2 moved = s.position - s.pressPosition;
        // Compares squares to avoid a root: a move of (5, 6) gives 61, below 64, and stays a
        // press, while (6, 6) gives 72 and starts the drag.
        if (moved.x * moved.x + moved.y * moved.y > kDragThreshold * kDragThreshold) {
            s.dragging = true;
            // A drag taken by another element (a list scrolling under a button) ends the press.
            if (s.press && s.press != s.drag) {
                UiBehaviour* press = s.press;
                // With the press gone, lifting the pointer later sends no click. An element that
                // takes both press and drag keeps its press and can still be clicked after a drag.
                s.press = nullptr;
                if (s.inside) press->OnPointerExit(d);
                if (Live(press)) press->OnPointerUp(d);
            }
            if (Live(s.drag)) s.drag->OnBeginDrag(d);
        }
    }
    // The move that crosses the threshold sends the begin and the first drag together, with the
    // delta of that move alone, not the distance since the press.
    if (s.dragging && Live(s.drag)) s.drag->OnDrag(d);
    if (s.press) {
        // Asks what is on top now, so another element covering the pressed one counts as leaving
        // it.
        const bool inside = IsOver(s.press, Raycast(s.position));
        if (inside != s.inside) {
            s.inside = inside;
            if (inside)
                s.press->OnPointerEnter(d);
            else
                s.press->OnPointerExit(d);
        }
    }
}

void Canvas::PointerUp(PointerState& s, bool cancelled) {
    // Whatever the handlers need is copied out here, because the erase below ends the life of s.
    const PointerEventData d = DataFor(s, {});
    UiBehaviour* press = Live(s.press) ? s.press : nullptr;
    UiBehaviour* drag = Live(s.drag) ? s.drag : nullptr;
    const bool dragging = s.dragging;
    const bool inside = press && IsOver(press, Raycast(s.position));
    const int id = s.id;
    // Drop the state first: a handler may open a panel, move focus or send more input.
    pointers_.erase(
        std::remove_if(pointers_.begin(), pointers_.end(), [&](const PointerState& p) { return p.id == id; }),
        pointers_.end());
    if (dragging && drag) drag->OnEndDrag(d);
    if (press) {
        // The order is up, click, exit. Liveness is tested again before each further step because
        // the handler just run may have closed the panel. A cancelled press skips only the click.
        press->OnPointerUp(d);
        if (inside && !cancelled && Live(press)) press->OnPointerClick(d);
        if (inside && Live(press)) press->OnPointerExit(d);
    }
}

bool Canvas::HandleKey(const KeyEvent& e) {
    if (!isActiveAndEnabled()) return false;
    if (focused_ && !Live(focused_)) SetFocus(nullptr);  // its panel closed
    // The focused field has first claim on every key, including Escape, and its answer is final.
    if (focused_) return focused_->HandleKey(e);
    if (openDropdown_ && (e.key == Key::Escape || e.key == Key::Back)) {
        if (e.down) openDropdown_->Hide();
        return true;
    }
    if (e.key == Key::Escape) {
        Button* cancel = TopmostCancelButton();
        if (!cancel) return false;
        // Only the key going down acts. Otherwise releasing the Escape that closed a dropdown
        // would also press the cancel button of the window beneath.
        if (e.down) cancel->Press();
        return true;
    }
    return false;
}

bool Canvas::HandleWheel(const WheelEvent& e) {
    if (!isActiveAndEnabled()) return false;
    const Vec2 p = ScreenToCanvas(e.screen);
    if (openDropdown_) {
        if (Live(openDropdown_)) openDropdown_->PopupWheel(p, e.notches);
        return true;
    }
    GameObject* hit = Raycast(p);
    if (!hit) return false;
    PointerEventData d;
    d.position = d.pressPosition = p;
    // Climbs until a component accepts the turn, so the innermost list that can use it gets it.
    for (Transform* t = &hit->transform(); t && t != &transform(); t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* b = dynamic_cast<UiBehaviour*>(c.get()); Live(b) && b->OnScroll(d, e.notches))
                return true;
    return true;  // over the interface, though nothing there scrolls
}

bool Canvas::HandleText(const char* utf8) {
    if (focused_ && !Live(focused_)) SetFocus(nullptr);
    if (!isActiveAndEnabled() || !focused_ || !utf8) return false;
    focused_->InsertText(utf8);
    return true;
}

void Canvas::SetFocus(InputField* field) {
    if (focused_ == field) return;
    InputField* old = focused_;
    // Set before the callbacks, so they see the new focus. The keyboard step reads focused_ again,
    // so a focus change made inside a callback is respected.
    focused_ = field;
    if (old) old->FocusChanged(false);
    if (field) field->FocusChanged(true);
    // The on-screen keyboard and IME follow the focus, when there is a window.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (focused_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

void Canvas::SetOpenDropdown(Dropdown* dropdown) {
    if (openDropdown_ == dropdown) return;
    Dropdown* old = openDropdown_;
    // Replaced before the old list is hidden: Hide clears the canvas's entry only if it still
    // names that dropdown, so the new one is left alone.
    openDropdown_ = dropdown;
    if (old && Live(old)) old->Hide();
}

void Canvas::Forget(const UiBehaviour* element) {
    for (auto& s : pointers_) {
        // Only the target is cleared. The state stays, so the pointer's remaining events are still
        // taken and do not fall through to the play field.
        if (s.press == element) s.press = nullptr;
        if (s.drag == element) s.drag = nullptr;
    }
    // Called from the element's base destructor, so addresses are compared and nothing is called
    // on it.
    if (static_cast<const UiBehaviour*>(focused_) == element) focused_ = nullptr;
    if (static_cast<const UiBehaviour*>(openDropdown_) == element) openDropdown_ = nullptr;
}

void Canvas::ForgetEverywhere(const UiBehaviour* element) {
    for (Canvas* c : Registry()) c->Forget(element);
}

}  // namespace pw
