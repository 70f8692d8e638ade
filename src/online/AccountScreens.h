#pragma once
// The account and cloud-save screens: the account panel with its three slot rows, the slot
// details that compare a cloud save with the running game, the delete confirmation, the
// forms for e-mail login, account creation, the recovery e-mail and promo codes, the prompt
// that invites a long-time player to create an account, and the question asked when another
// device has saved into this device's slot. All are pooled windows under the game
// controller's safe area; their layouts are in OnlineLayouts.cpp.
#include <array>
#include <optional>
#include <string>

#include "online/OnlineWindow.h"
#include "persistence/SaveFileModel.h"

namespace pw {
class Button;
class GameObject;
class InputField;
class Label;
class Toggle;
struct PoolTemplate;
}  // namespace pw

namespace game {

class CloudSaveFileDetailsPrefab;

// One slot row of the account panel.
class CloudSaveOption : public pw::Component {
public:
    pw::Toggle* defaultSaveToggle = nullptr;
    pw::Button* selectCloudSaveButton = nullptr;
    pw::Label* cloudSaveName = nullptr;
    const pw::PoolTemplate* detailsPrefab = nullptr;
    std::string slot;  // "Save One", "Save Two" or "Save Three"

    bool isEmpty = true;
    std::optional<SaveFileModel> cloudSaveModel;
    static constexpr const char* startColor = "<color=orange>";
    static constexpr const char* endColor = "</color> ";
    std::string saveFileName;

    // An empty slot: "New Game".
    void Setup();
    // A filled slot; `isChecked` tells whether it is the default slot.
    void Setup(SaveFileModel saveFile, bool isChecked);
    // A slot whose text cannot be read: shown as such, nothing to press.
    void SetupUnreadable();
    void SetDefaultSave(bool state);
    // DefaultCloudSavePicked: the toggle follows the new default.
    void ChangeState(const std::string& name);

    // The label of a filled slot: name, play time in hours, "H"; orange for the running game.
    static std::string Label(const SaveFileModel& record, const std::optional<std::string>& runningSlot);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Pressed();
};

class AccountPanel : public OnlineWindow {
public:
    pw::Button* playfabId = nullptr;  // shows the id; pressing it copies the id
    pw::Label* playfabIdText = nullptr;
    CloudSaveOption* cloudSaveOne = nullptr;
    CloudSaveOption* cloudSaveTwo = nullptr;
    CloudSaveOption* cloudSaveThree = nullptr;
    pw::Button* closeButton = nullptr;
    pw::Button* createAccountButton = nullptr;
    pw::Button* forgotPasswordButton = nullptr;
    pw::Button* loginButton = nullptr;
    pw::Button* promoCodeButton = nullptr;
    const pw::PoolTemplate* createAccountPrefab = nullptr;
    const pw::PoolTemplate* loginPrefab = nullptr;
    const pw::PoolTemplate* recoveryEmailPrefab = nullptr;
    const pw::PoolTemplate* promoCodePrefab = nullptr;

    void ClosePanel();
    void FileDeleted(const std::string& name);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Fill();
};

// "dd:hh:mm:ss" of a play time in seconds (days may have more digits).
std::string FormatSlotPlayTime(double seconds);

class CloudSaveFileDetailsPrefab : public OnlineWindow {
public:
    pw::Label* title = nullptr;
    pw::Label* cloudTotalTimePlayed = nullptr;
    pw::Label* cloudCurrentCash = nullptr;
    pw::Label* cloudCurrentGems = nullptr;
    pw::Label* localTotalTimePlayed = nullptr;
    pw::Label* localCurrentCash = nullptr;
    pw::Label* localCurrentGems = nullptr;
    pw::GameObject* cloudSaveRecommendedText = nullptr;
    pw::GameObject* localSaveRecommendedText = nullptr;
    pw::GameObject* cloudSaveLoadingPanel = nullptr;
    pw::Label* cloudSaveLoadingText = nullptr;
    pw::Button* cloudSaveButton = nullptr;
    pw::Button* localSaveButton = nullptr;
    pw::Button* closeButton = nullptr;
    pw::Button* deleteCloudSaveButton = nullptr;
    const pw::PoolTemplate* deleteCloudSavePrefab = nullptr;

    std::optional<SaveFileModel> cloudSave;
    std::optional<SaveFileModel> localSave;

    void Setup(std::optional<SaveFileModel> newCloudSave);
    void FileDeleted(const std::string& name);

    void OnEnable() override;
    void OnDisable() override;
};

class DeleteCloudSavePrefab : public OnlineWindow {
public:
    pw::Button* deleteButton = nullptr;
    pw::Button* closeButton = nullptr;
    std::string fileToDelete;

    void Setup(std::string fileName);
    void OnEnable() override;
    void OnDisable() override;
};

// The checks of the forms, in the order they run; the text of the first that fails.
std::optional<std::string> ValidateLogin(const std::string& email, const std::string& password);
std::optional<std::string> ValidateCreateAccount(const std::string& username, const std::string& email,
                                                 const std::string& password);

class LoginPrefab : public OnlineWindow {
public:
    pw::InputField* email = nullptr;
    pw::InputField* password = nullptr;
    // Under each field, the backend's reason for that field; under them all, the rest.
    pw::Label* emailError = nullptr;
    pw::Label* passwordError = nullptr;
    pw::Label* validationError = nullptr;
    pw::Button* loginButton = nullptr;
    pw::Button* closeButton = nullptr;

    void Login();
    void OnEnable() override;
    void OnDisable() override;
};

class CreateAccountPrefab : public OnlineWindow {
public:
    pw::InputField* username = nullptr;
    pw::InputField* email = nullptr;
    pw::InputField* password = nullptr;
    pw::Label* usernameError = nullptr;
    pw::Label* emailError = nullptr;
    pw::Label* passwordError = nullptr;
    pw::Label* validationError = nullptr;
    pw::Button* createButton = nullptr;
    pw::Button* closeButton = nullptr;

    void Create();
    void OnEnable() override;
    void OnDisable() override;
};

class RecoveryEmailPrefab : public OnlineWindow {
public:
    pw::InputField* email = nullptr;
    pw::Label* validationError = nullptr;
    pw::Button* sendButton = nullptr;
    pw::Button* closeButton = nullptr;

    void Send();
    void OnEnable() override;
    void OnDisable() override;
};

class PromoCode : public OnlineWindow {
public:
    pw::InputField* promoCodeInput = nullptr;
    pw::Button* redeemButton = nullptr;
    pw::Button* closeButton = nullptr;
    pw::GameObject* errorText = nullptr;

    void Redeem();
    void Close();
    void OnEnable() override;
    void OnDisable() override;
};

class CreatePromptPrefab : public OnlineWindow {
public:
    pw::Button* accountButton = nullptr;
    pw::Button* closeButton = nullptr;
    const pw::PoolTemplate* accountPanel = nullptr;

    void Setup();
    void OnEnable() override;
    void OnDisable() override;
};

// One side of the slot-conflict question, row by row: play time, cash, gems, elements
// unlocked, when it was saved (local time) and from which device (`deviceFallback` when the
// record does not say).
inline constexpr std::size_t kSlotConflictRows = 6;
std::array<std::string, kSlotConflictRows> SlotConflictSide(const SaveFileModel& record,
                                                            const std::string& deviceFallback);

// Asked when another device saved into this device's slot from another state of the game;
// shows both games side by side.
class SlotConflictPrefab : public OnlineWindow {
public:
    pw::Label* body = nullptr;
    std::array<pw::Label*, kSlotConflictRows> thisGame{};
    std::array<pw::Label*, kSlotConflictRows> otherGame{};
    pw::Button* keepButton = nullptr;
    pw::Button* loadButton = nullptr;
    pw::Label* problem = nullptr;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
