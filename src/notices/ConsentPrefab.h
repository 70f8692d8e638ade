#pragma once
// The consent panel: the question on personalised adverts with its switch, the texts the player
// agrees to, and the finish button. The exit button appears only once a first answer was given.
#include "persistence/ConsentModel.h"
#include "platform/engine/Component.h"

namespace pw {
class Button;
class Label;
class Toggle;
}  // namespace pw

namespace game {

class ConsentPrefab : public pw::Component {
public:
    static inline ConsentPrefab* Instance = nullptr;

    // ---- wired where the panel is laid out ----
    pw::Button* exitButton = nullptr;
    pw::Button* finishButton = nullptr;
    pw::Toggle* AdmobToggle = nullptr;
    pw::Label* AdmobToggleText = nullptr;
    pw::Label* ConsentHeaderText = nullptr;
    pw::Label* ConsentFooterText = nullptr;

    ConsentModel consentModel;

    void Setup(const ConsentModel& model);
    void ToggleAdmob(bool value);
    void FinishConsent();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace game
