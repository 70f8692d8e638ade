#pragma once
// The one-time notice about the local save: when loading it had to recover (a file that could
// not be read, a copy chosen over the save file, values reset), the player is told once, in
// plain words, what happened and what was kept. The text comes from
// SaveGameController::TakePendingNotice(), so a notice is shown by one window only.
#include "platform/engine/Component.h"

namespace pw {
class Button;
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

const pw::PoolTemplate& SaveNoticeTemplate();

// Opens the notice under `parent` when one is pending; returns whether it did.
bool ShowPendingSaveNotice(pw::Scene& scene, pw::Transform* parent);

}  // namespace game
