// SDL events into engine input (canvas pixels, y down) and app notifications.
#include "platform/engine/Engine.h"
#include "platform/render/RenderDeviceImpl.h"

namespace pw {

namespace {

// Keys without a case still reach the engine, as Key::Other, so a press is never dropped here.
// Return and keypad Enter become the same key, while the Back key stays apart from Escape.
Key MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return Key::Other;
    }
}

}  // namespace

// Drains the SDL queue in one call. Input goes to the engine at once, in queue order, while app
// notifications only set flags in `out` for the caller to read afterwards, so repeats of one kind
// merge and their order is lost. `out` is cleared before the open check, so a closed device
// reports nothing.
void RenderDevice::PumpEvents(Engine& engine, AppEvents& out) {
    out.Clear();
    Impl& d = *impl_;
    if (!d.open) return;
    // Expects window coordinates; the letterbox mapping to canvas pixels happens here, so callers
    // must not convert first.
    auto pointer = [&](PointerEvent::Type type, Vec2 window, int id) {
        PointerEvent e;
        e.type = type;
        e.screen = d.windowLb.OutputToCanvas(window);
        e.pointerId = id;
        ++out.pointerEvents;
        engine.DispatchPointer(e);
    };
    // Gives a finger the lowest free slot and keeps it there until it lifts: with fingers in slots
    // 0 and 1, lifting the first lets the next one take 0 while the other stays 1. Known ids are
    // looked up first, so a finger never holds two slots. Returns -1 for an unknown finger when
    // `create` is false, or when all ten slots are taken.
    auto fingerSlot = [&](SDL_FingerID id, bool create) -> int {
        for (int i = 0; i < Impl::kFingerSlots; ++i)
            if (d.fingerUsed[i] && d.fingers[i] == id) return i;
        if (!create) return -1;
        for (int i = 0; i < Impl::kFingerSlots; ++i)
            if (!d.fingerUsed[i]) {
                d.fingerUsed[i] = true;
                d.fingers[i] = id;
                return i;
            }
        return -1;
    };
    auto pause = [&](bool paused) {
        // Minimising and going to the background may both arrive; report one departure.
        const bool wasAway = d.minimized || d.background;
        return paused ? !wasAway : wasAway;
    };

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // The loop goes on after a quit, so events queued behind it are still delivered.
                out.quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                // Asked before the flag is set; afterwards `wasAway` would be true and the
                // departure would go unreported.
                if (pause(true)) out.paused = true;
                d.background = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                d.background = false;
                if (pause(false)) out.resumed = true;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.focusLost = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.focusGained = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (pause(true)) out.paused = true;
                        d.minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // SDL also sends these for a window that was never minimised, for example
                        // when it is maximised from its normal size; the flag filters those out.
                        if (d.minimized) {
                            d.minimized = false;
                            if (pause(false)) out.resumed = true;
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        RefreshOutputSize();
                        out.resized = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can repeat touches as mouse events; without this test one finger would be
                // dispatched twice.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                pointer(ev.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
                        Vec2(ev.button.x, ev.button.y), 0);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer(PointerEvent::Type::Move, Vec2(ev.motion.x, ev.motion.y), 0);
                break;
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                WheelEvent w;
                w.screen = d.windowLb.OutputToCanvas(Vec2(ev.wheel.mouseX, ev.wheel.mouseY));
                // A flipped wheel reports the opposite sign, so -0.5 becomes 0.5. Values may be
                // fractions of a notch, and a purely sideways scroll gives 0 and is not
                // dispatched.
                w.notches =
                    ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.preciseY : ev.wheel.preciseY;
                if (w.notches != 0.f) engine.DispatchWheel(w);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Touch positions are 0..1 of the window.
                const Vec2 window(ev.tfinger.x * d.windowLb.output.x, ev.tfinger.y * d.windowLb.output.y);
                // Only a touch down may claim a slot. A finger that found none stays ignored until
                // it lifts, even if a slot frees up meanwhile, so the engine gets no Move or Up
                // without its Down.
                const int slot = fingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                const PointerEvent::Type type = ev.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                                                : ev.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                                          : PointerEvent::Type::Move;
                pointer(type, window, slot);
                // The old id stays in `fingers`, but lookups check `fingerUsed` first, so it can't
                // match.
                if (ev.type == SDL_FINGERUP) d.fingerUsed[slot] = false;
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyEvent k;
                k.key = MapKey(ev.key.keysym.sym);
                // SDL repeats key-down events while a key is held, and each repeat is passed on as
                // another press.
                k.down = ev.type == SDL_KEYDOWN;
                engine.DispatchKey(k);
                break;
            }
            case SDL_TEXTINPUT:
                // The text lies inside `ev`, which the next poll overwrites.
                engine.DispatchText(ev.text.text);
                break;
            default:
                break;
        }
    }
}

}  // namespace pw
