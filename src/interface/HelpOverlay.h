#pragma once
// The keyboard help: a window over everything that lists the shortcuts present in this game, key caps
// on the left and what they do on the right, with a close cross (Escape closes it too). Filled from the
// hotkey table each time it opens, so a screen added later shows up by itself. Beside it, the short
// note a shortcut without a screen of its own answers with ("Game saved", "Sound off").
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class CanvasGroup;
class GameObject;
class Label;
class RectTransform;
}  // namespace pw

namespace game {

class HotkeyTable;

class HelpOverlay : public pw::Component {
public:
    static constexpr int kMaxRows = 16;
    static constexpr float kRowHeight = 46.f;

    // ---- wired where it is laid out ----
    pw::GameObject* window = nullptr;  // shown while open
    pw::RectTransform* box = nullptr;  // sized to the rows
    pw::Button* closeButton = nullptr;
    struct Row {
        pw::GameObject* object;
        pw::Label* keys;
        pw::Label* action;
    };
    std::vector<Row> rows;
    pw::RectTransform* note = nullptr;  // under the rows

    void Open(const HotkeyTable& table);
    void Close();
    void Toggle(const HotkeyTable& table);
    bool IsOpen() const;
    int shownRows() const { return shown_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int shown_ = 0;
};

class ShortcutToast : public pw::Component {
public:
    static inline ShortcutToast* Instance = nullptr;
    static constexpr float kSeconds = 1.4f;

    pw::GameObject* pill = nullptr;
    pw::CanvasGroup* group = nullptr;
    pw::Label* label = nullptr;

    void Show(std::string_view text);
    bool IsShowing() const { return left_ > 0.f; }
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void Update() override;

private:
    float left_ = 0.f;
};

// Both laid out over the whole canvas, above the panels (call after the panels' parent exists).
HelpOverlay* BuildHelpOverlay(pw::RectTransform& canvasRoot);
ShortcutToast* BuildShortcutToast(pw::RectTransform& canvasRoot);

}  // namespace game
