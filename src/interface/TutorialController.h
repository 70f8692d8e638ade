#pragma once
// The guided tour of a new game. On a save whose tour is not done the game scene opens with a
// prompt; "yes" walks the player through a fixed chain of slides: start the overdrive and watch it
// run, open, read and close the material and grinder panels, read about the general upgrades and
// the furnaces, and a closing slide. The driver hides the six main buttons when the tour begins and
// brings them back one at a time as the slides introduce them. Slides name the next slide through
// the hub's NextSlide event. Finishing or skipping marks the tour done in the save; the first tour
// that reaches the closing slide pays kFirstTourGems, once per save.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace pw {
class GameObject;
}

namespace game {

class BaseTutorialPanel;
class StartTutorial;
struct TutorialModel;

// Calls into the notices, wired by their owner; an empty hook is skipped.
struct TutorialHooks {
    // True while the player has not yet answered the consent question (ConsentController, while
    // it exists): the offer of the tour waits until then.
    std::function<bool()> consentPending;
};

class TutorialController : public pw::Component {
public:
    static inline TutorialController* Instance = nullptr;
    static constexpr double kFirstTourGems = 500.0;
    static TutorialHooks& Hooks();

    // ---- wired where the scene is laid out (a main button without a panel stays nullptr) ----
    pw::GameObject* grinderButton = nullptr;
    pw::GameObject* generalUpgradesButton = nullptr;
    pw::GameObject* materialButton = nullptr;
    pw::GameObject* furnaceButton = nullptr;
    pw::GameObject* ads = nullptr;
    pw::GameObject* setttings = nullptr;
    StartTutorial* startTutorial = nullptr;
    BaseTutorialPanel* clickOnOverDriveButton = nullptr;
    BaseTutorialPanel* waitForOverdriveDone = nullptr;
    BaseTutorialPanel* clickOnMaterialsButton = nullptr;
    BaseTutorialPanel* exploreMaterialsUpgrade = nullptr;
    BaseTutorialPanel* waitForCloseMaterialsPrefab = nullptr;
    BaseTutorialPanel* clickOnGrinderUpgradesButton = nullptr;
    BaseTutorialPanel* exploreGrindersUpgrade = nullptr;
    BaseTutorialPanel* waitForCloseGrindersPrefab = nullptr;
    BaseTutorialPanel* exploreGeneralUpgrades = nullptr;
    BaseTutorialPanel* exploreFurnaceUpgradesButton = nullptr;
    BaseTutorialPanel* finished = nullptr;

    // ---- state ----
    TutorialModel* tutorialModel = nullptr;
    bool isTutorialActive = false;

    // A callback that fires NextSlide with `slideName`.
    static std::function<void()> NextSlide(std::string slideName);
    // The NextSlide listener: an unknown or empty name does nothing.
    void ShowSlide(const std::string& slideName);
    void FinishTutorial();
    // Clears MainTutorialDone: the next start of the game scene offers the tour again.
    void RestartTutorial();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Activates the slide's panel above every other window and shows it with NextSlide(next).
    void Show(BaseTutorialPanel* slide, const char* next);
    void ShowMainButtons(bool visible);
    void HideSlides();
    bool subscribed_ = false;
    // The offer waits while a new game's consent question is open: one question at a time.
    bool offerPending_ = false;
};

}  // namespace game
