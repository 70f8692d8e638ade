#include "interface/TutorialController.h"

#include "core/EventsController.h"
#include "interface/TutorialPrompts.h"
#include "interface/TutorialSlides.h"
#include "persistence/SaveGameController.h"
#include "persistence/TutorialModel.h"
#include "platform/engine/GameObject.h"
#include "progression/OverDriveController.h"

namespace game {

TutorialHooks& TutorialController::Hooks() {
    static TutorialHooks hooks;
    return hooks;
}

std::function<void()> TutorialController::NextSlide(std::string slideName) {
    return [name = std::move(slideName)] { EventsController::FireNextSlide(name); };
}

void TutorialController::Awake() {
    Instance = this;
}

void TutorialController::Start() {
    tutorialModel = SaveGameController::GetTutorialModel();
    if (startTutorial) startTutorial->gameObject().SetActive(false);
    HideSlides();
    if (!tutorialModel->MainTutorialDone) {
        offerPending_ = true;
        Update();
        EventsController::SubscribeNextSlide(this, &TutorialController::ShowSlide);
        subscribed_ = true;
    } else {
        gameObject().SetActive(false);
        isTutorialActive = false;
    }
}

void TutorialController::Update() {
    if (!offerPending_) return;
    const auto& consentPending = Hooks().consentPending;
    if (consentPending && consentPending()) return;
    offerPending_ = false;
    if (startTutorial) startTutorial->gameObject().SetActive(true);
}

void TutorialController::OnDestroy() {
    if (subscribed_) EventsController::UnsubscribeNextSlide(this, &TutorialController::ShowSlide);
    subscribed_ = false;
    if (Instance == this) Instance = nullptr;
}

void TutorialController::HideSlides() {
    for (BaseTutorialPanel* slide :
         {clickOnOverDriveButton, waitForOverdriveDone, clickOnMaterialsButton, exploreMaterialsUpgrade,
          waitForCloseMaterialsPrefab, clickOnGrinderUpgradesButton, exploreGrindersUpgrade,
          waitForCloseGrindersPrefab, exploreGeneralUpgrades, exploreFurnaceUpgradesButton, finished})
        if (slide) slide->gameObject().SetActive(false);
}

void TutorialController::ShowMainButtons(bool visible) {
    for (pw::GameObject* button :
         {grinderButton, generalUpgradesButton, materialButton, furnaceButton, ads, setttings})
        if (button) button->SetActive(visible);
}

void TutorialController::Show(BaseTutorialPanel* slide, const char* next) {
    if (!slide) {
        // A slide the layout left out advances at once.
        EventsController::FireNextSlide(next);
        return;
    }
    // Above the panels the previous slides had the player open.
    gameObject().transform().SetAsLastSibling();
    slide->gameObject().SetActive(true);
    slide->ShowSlide(NextSlide(next));
}

void TutorialController::ShowSlide(const std::string& slideName) {
    // Taken afresh: a cloud save loaded under the running scene replaces the record.
    tutorialModel = SaveGameController::GetTutorialModel();
    auto show = [](pw::GameObject* button) {
        if (button) button->SetActive(true);
    };
    auto hide = [](pw::GameObject* button) {
        if (button) button->SetActive(false);
    };
    if (slideName == "beginTutorial") {
        isTutorialActive = true;
        ShowMainButtons(false);
        const OverDriveController* overDrive = OverDriveController::Instance;
        if (!overDrive || !overDrive->CanStartOverDrive()) {
            EventsController::FireNextSlide("oneSlideDone");
            return;
        }
        Show(clickOnOverDriveButton, "oneSlideDone");
    } else if (slideName == "oneSlideDone") {
        Show(waitForOverdriveDone, "SlideTwoDone");
    } else if (slideName == "SlideTwoDone") {
        show(materialButton);
        Show(clickOnMaterialsButton, "SlideThreeDone");
    } else if (slideName == "SlideThreeDone") {
        hide(materialButton);
        Show(exploreMaterialsUpgrade, "SlideFourDone");
    } else if (slideName == "SlideFourDone") {
        Show(waitForCloseMaterialsPrefab, "SlideFiveDone");
    } else if (slideName == "SlideFiveDone") {
        show(grinderButton);
        Show(clickOnGrinderUpgradesButton, "SlideSixDone");
    } else if (slideName == "SlideSixDone") {
        hide(grinderButton);
        Show(exploreGrindersUpgrade, "Slide7Done");
    } else if (slideName == "Slide7Done") {
        Show(waitForCloseGrindersPrefab, "Slide8Done");
    } else if (slideName == "Slide8Done") {
        show(generalUpgradesButton);
        Show(exploreGeneralUpgrades, "Slide9Done");
    } else if (slideName == "Slide9Done") {
        hide(generalUpgradesButton);
        show(furnaceButton);
        Show(exploreFurnaceUpgradesButton, "Slide10Done");
    } else if (slideName == "Slide10Done") {
        if (!tutorialModel->FirstTimeRun) {
            EventsController::FireNextSlide("finishTutorial");
            return;
        }
        hide(furnaceButton);
        tutorialModel->FirstTimeRun = false;
        Show(finished, "finishTutorial");
        SaveGameController::AddCurrentGems(kFirstTourGems);
    } else if (slideName == "finishTutorial") {
        FinishTutorial();
    }
}

void TutorialController::FinishTutorial() {
    ShowMainButtons(true);
    isTutorialActive = false;
    tutorialModel = SaveGameController::GetTutorialModel();
    tutorialModel->MainTutorialDone = true;
    gameObject().SetActive(false);
}

void TutorialController::RestartTutorial() {
    if (TutorialModel* model = SaveGameController::GetTutorialModel()) model->MainTutorialDone = false;
}

}  // namespace game
