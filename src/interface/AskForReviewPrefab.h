#pragma once
// The prompt that asks for a rating after enough play. Yes opens the review dialog (on the desktop the
// game's store page) and, like No, ends the asking for good; Later asks again once the total play
// time passes an hour, which for a player past that hour is the next start of the game scene.
#include "platform/engine/Component.h"

namespace pw {
class Button;
class WindowToggle;
}  // namespace pw

namespace game {

class AskForReviewPrefab : public pw::Component {
public:
    // The prompt most recently taken from the pool; the game controller's start sets it up.
    static inline AskForReviewPrefab* Latest = nullptr;

    static constexpr float kRemindLaterPlayTime = 3600.f;  // seconds of total play time
    static constexpr float kReturnDelay = 5.f;             // seconds for the closing transition

    pw::Button* yesReview = nullptr;
    pw::Button* noReview = nullptr;
    pw::Button* laterReview = nullptr;
    pw::WindowToggle* window = nullptr;

    void Setup();
    void ShowReview();
    void LeaveReview();
    void SetNoReview();
    void RemindLater();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CloseAndReturn();
};

}  // namespace game
