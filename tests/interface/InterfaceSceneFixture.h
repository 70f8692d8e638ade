#pragma once
// A new game with the game scene's interface built into a headless engine: widgets are driven by
// name through the engine's input, the way a finger (or a script) drives them.
#include <gtest/gtest.h>

#include <string_view>

#include "interface/InterfaceLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/FindWidget.h"
#include "progression/ProgressionTestSupport.h"
#include "support/SceneInput.h"

namespace game::testing {

class InterfaceSceneTest : public NewGameTest {
protected:
    // 1/32 s: an exact binary fraction, so frame counts of timed behaviour are exact.
    static constexpr float kFrame = 1.f / 32.f;

    void SetUp() override {
        NewGameTest::SetUp();
        engine.scenes().RegisterScene("InterfaceTest", [this](pw::Scene& s) {
            scene = &s;
            refs = BuildInterface(s);
        });
        engine.scenes().LoadScene("InterfaceTest");
        Frames(2);
    }

    void TearDown() override {
        engine.scenes().UnloadAll();
        NewGameTest::TearDown();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    bool Tap(std::string_view name) {
        const bool taken = pw::ui::TapWidget(engine, *scene, name);
        Frames(1);
        return taken;
    }
    bool Press(std::string_view name) { return pw::ui::PressWidget(engine, *scene, name); }
    void Release(std::string_view name) { pw::ui::ReleaseWidget(engine, *scene, name); }
    // Moves the held pointer far off any widget.
    void DragAway() {
        pw::PointerEvent e;
        e.type = pw::PointerEvent::Type::Move;
        e.screen = {270.f, 480.f};
        engine.DispatchPointer(e);
    }
    void Key(pw::Key key) { pwtest::KeyDown(engine, key); }
    pw::GameObject* Find(std::string_view name) { return pwtest::FindObject(*scene, name); }
    template <class T>
    T* FindComponent(std::string_view name) {
        return pwtest::FindComponent<T>(*scene, name);
    }

    pw::Engine engine;
    pw::Scene* scene = nullptr;
    InterfaceRefs refs;
};

}  // namespace game::testing
