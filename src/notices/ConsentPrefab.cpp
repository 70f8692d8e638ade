#include "notices/ConsentPrefab.h"

#include "notices/ConsentController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "widgets/BoilerPlateTextController.h"

namespace game {

void ConsentPrefab::Setup(const ConsentModel& model) {
    consentModel = model;
    if (AdmobToggle) AdmobToggle->SetIsOnWithoutNotify(consentModel.AdmobConsent);
    // Called by hand because the silent set above raises no onValueChanged, and the label and the
    // record still need the text that belongs to the answer.
    ToggleAdmob(AdmobToggle ? AdmobToggle->isOn() : consentModel.AdmobConsent);
    // A first answer can only be given with the finish button.
    if (exitButton) exitButton->gameObject().SetActive(consentModel.ConsentFinished);
}

void ConsentPrefab::ToggleAdmob(bool value) {
    if (AdmobToggleText)
        AdmobToggleText->SetText(value ? BoilerPlateTextController::ConsentAdmobBodyYes()
                                       : BoilerPlateTextController::ConsentAdmobBodyNo());
    consentModel.AdmobConsent = value;
    if (AdmobToggleText) consentModel.AdMobConsentDescription = AdmobToggleText->text();
}

void ConsentPrefab::FinishConsent() {
    consentModel.ConsentFinished = true;
    // Read back from the labels, so the record holds the wording that was on display; without a
    // label the earlier text stays.
    if (ConsentHeaderText) consentModel.ConsentDescription = ConsentHeaderText->text();
    if (ConsentFooterText) consentModel.ConsentFooter = ConsentFooterText->text();
    ConsentController::StoreAnswer(consentModel);
    scene().pool().Return(&gameObject());
}

void ConsentPrefab::Awake() {
    Instance = this;
}

void ConsentPrefab::OnEnable() {
    Instance = this;
    if (AdmobToggle) AdmobToggle->onValueChanged.AddListener([this](bool on) { ToggleAdmob(on); });
    // Exit stores the record just as the finish button does, so closing a reopened panel keeps
    // what the switch shows.
    if (exitButton) exitButton->onClick.AddListener([this] { FinishConsent(); });
    if (finishButton) finishButton->onClick.AddListener([this] { FinishConsent(); });
}

void ConsentPrefab::OnDisable() {
    if (AdmobToggle) AdmobToggle->onValueChanged.RemoveAllListeners();
    if (exitButton) exitButton->onClick.RemoveAllListeners();
    if (finishButton) finishButton->onClick.RemoveAllListeners();
}

void ConsentPrefab::OnDestroy() {
    // Another panel may have taken the pointer since, and that one must stay reachable.
    if (Instance == this) Instance = nullptr;
}

}  // namespace game
