#pragma once
// The two buttons of the guided tour that are not slides: the prompt that offers the tour when the
// game scene opens, and the "skip" button of the slides.
#include "platform/engine/Component.h"

namespace pw {
class Button;
class WindowToggle;
}  // namespace pw

namespace game {

// The prompt: yes begins the tour, no marks it done without one. Either closes the prompt.
class StartTutorial : public pw::Component {
public:
    pw::Button* YesButton = nullptr;
    pw::Button* NoButton = nullptr;
    pw::WindowToggle* window = nullptr;  // optional: closes with its transition

    void OnEnable() override;
    void OnDisable() override;

private:
    void Answer(const char* slideName);
};

// Ends the tour at once, bringing every main button back.
class StopTutorial : public pw::Component {
public:
    pw::Button* StopTutorialButton = nullptr;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
