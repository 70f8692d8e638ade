#pragma once
// Finding a scene's widgets by object name and pressing keys through the engine's input dispatch,
// the way a player's keyboard (or a script) reaches the game. Shared by the scene fixtures and the
// scene tests; a frame after the input is the caller's.
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/ui/FindWidget.h"

namespace pwtest {

// The widget called `name` that is on screen (a row of a scroll list is scrolled into view
// first), or nullptr.
inline pw::GameObject* FindObject(pw::Scene& scene, std::string_view name) {
    return pw::ui::FindWidget(scene, name).object;
}

// Its component T, or nullptr when the widget is not on screen or has none.
template <class T>
T* FindComponent(pw::Scene& scene, std::string_view name) {
    pw::GameObject* go = FindObject(scene, name);
    return go ? go->GetComponent<T>() : nullptr;
}

// The press of `key` alone; true when an input handler took it.
inline bool KeyDown(pw::Engine& engine, pw::Key key) {
    pw::KeyEvent e;
    e.key = key;
    return engine.DispatchKey(e);
}

// A shortcut's printable key (lower-case letter, digit, '?') pressed and released; true when an
// input handler took the press.
inline bool PressCharacter(pw::Engine& engine, char32_t character, bool ctrl = false) {
    pw::KeyEvent e;
    e.character = character;
    e.ctrl = ctrl;
    const bool taken = engine.DispatchKey(e);
    e.down = false;
    engine.DispatchKey(e);
    return taken;
}

}  // namespace pwtest
