#pragma once
// The one-time notice about the local save: when loading it had to recover (a file that could
// not be read, a copy chosen over the save file, values reset), the player is told once, in
// plain words, what happened and what was kept. The text comes from
// SaveGameController::TakePendingNotice(), so a notice is shown by one window only.
#include <string>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class GameObject;
class Label;
class Scene;
class Transform;
class WindowToggle;
struct PoolTemplate;
}  // namespace pw

namespace game {

class SaveNoticePrefab : public pw::Component {
public:
    // Seconds between closing and the return to the pool: time for the closing transition.
    static constexpr float kReturnDelay = 1.f;

    pw::WindowToggle* window = nullptr;
    pw::Label* body = nullptr;
    pw::Button* okButton = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Close();

private:
    bool open_ = false;
};

// The lasting warning that the game is not being saved: a strip over the play field, above the
// footer, with the reason in a player's words, shown from the first failed save until one
// succeeds. Tapping it tries to save again at once.
class SaveWarningBanner : public pw::Component {
public:
    pw::GameObject* strip = nullptr;
    pw::Label* text = nullptr;
    pw::Button* retryButton = nullptr;

    static std::string TextFor(const std::string& reason);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string shownReason_;
};

// Places the banner under `parent` (the safe area), hidden until a save fails.
SaveWarningBanner* BuildSaveWarningBanner(pw::Scene& scene, pw::Transform* parent);

const pw::PoolTemplate& SaveNoticeTemplate();

// Opens the notice under `parent` when one is pending; returns whether it did.
bool ShowPendingSaveNotice(pw::Scene& scene, pw::Transform* parent);

}  // namespace game
