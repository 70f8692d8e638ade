#include "interface/TutorialPrompts.h"

#include "core/EventsController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowToggle.h"

namespace game {

void StartTutorial::OnEnable() {
    if (YesButton) YesButton->onClick.AddListener([this] { Answer("beginTutorial"); });
    if (NoButton) NoButton->onClick.AddListener([this] { Answer("finishTutorial"); });
}

void StartTutorial::OnDisable() {
    if (YesButton) YesButton->onClick.RemoveAllListeners();
    if (NoButton) NoButton->onClick.RemoveAllListeners();
}

void StartTutorial::Answer(const char* slideName) {
    EventsController::FireNextSlide(slideName);
    // Tested after the event, whose handlers may already have hidden the window; one that is off
    // screen is switched off directly.
    if (window && window->gameObject().activeInHierarchy())
        window->Close();
    else
        gameObject().SetActive(false);
}

void StopTutorial::OnEnable() {
    if (StopTutorialButton)
        StopTutorialButton->onClick.AddListener([] { EventsController::FireNextSlide("finishTutorial"); });
}

void StopTutorial::OnDisable() {
    if (StopTutorialButton) StopTutorialButton->onClick.RemoveAllListeners();
}

}  // namespace game
