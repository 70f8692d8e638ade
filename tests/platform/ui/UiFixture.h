#pragma once
// A headless engine with one scene holding a canvas, and pointer helpers in canvas pixels
// (the canvas is at its reference size, so window and canvas pixels agree).
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    pw::Engine engine;
    pw::Scene* scene = nullptr;
    pw::Canvas* canvas = nullptr;

    void SetUp() override {
        engine.scenes().RegisterScene("Ui", [this](pw::Scene& s) {
            scene = &s;
            canvas = pw::ui::CreateCanvas(s, "Canvas");
        });
        engine.scenes().LoadScene("Ui");
        engine.Frame(1 / 60.f);
    }

    pw::RectTransform& root() { return *canvas->safeArea(); }

    // A fixed-size rect with its top left at `topLeft` of the canvas.
    static void PlaceAt(pw::RectTransform& rt, pw::Vec2 topLeft, pw::Vec2 size) {
        rt.Place({0.f, 0.f}, topLeft, size);
    }

    bool Pointer(pw::PointerEvent::Type type, pw::Vec2 p, int id = 0) {
        pw::PointerEvent e;
        e.type = type;
        e.screen = p;
        e.pointerId = id;
        return engine.DispatchPointer(e);
    }
    bool Down(pw::Vec2 p, int id = 0) { return Pointer(pw::PointerEvent::Type::Down, p, id); }
    bool Move(pw::Vec2 p, int id = 0) { return Pointer(pw::PointerEvent::Type::Move, p, id); }
    bool Up(pw::Vec2 p, int id = 0) { return Pointer(pw::PointerEvent::Type::Up, p, id); }
    bool Tap(pw::Vec2 p) {
        const bool taken = Down(p);
        Up(p);
        return taken;
    }
    void Frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
};

}  // namespace uitest
