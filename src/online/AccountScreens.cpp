#include "online/AccountScreens.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "balance/NumberCache.h"
#include "core/EventsController.h"
#include "online/OnlineErrors.h"
#include "online/OnlineLayouts.h"
#include "online/OnlineTexts.h"
#include "online/PlayFabLogin.h"
#include "online/PlayfabCloudSave.h"
#include "online/PromoCodeRedemption.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clipboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "widgets/BoilerPlateTextController.h"
#include "widgets/PanelParent.h"
#include "widgets/TextController.h"

namespace game {
namespace {

using Texts = BoilerPlateTextController;

// An empty text counts as blank too, since all_of holds for an empty range. The unsigned char
// matters: isspace is undefined for the negative values that bytes of non-ASCII text can have as
// plain char.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Characters (code points), not bytes, so a name in any script counts as the player sees it.
std::size_t Characters(const std::string& text) {
    // UTF-8 continuation bytes start with the bits 10 and are skipped. The letter é is the two
    // bytes C3 A9; only C3 counts, so it is one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// Opens a panel under the caller's own parent, as a sibling, so it doesn't go away with the caller
// when that one closes. The result is null when no panel was made or when it has no T, so a caller
// that goes on to use it must check.
template <class T>
T* Spawn(const pw::PoolTemplate* tmpl, pw::Component& from) {
    pw::GameObject* object = SpawnPanel(tmpl, from.gameObject().transform().parent());
    return object ? object->GetComponent<T>() : nullptr;
}

void Show(pw::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

void SetText(pw::Label* label, std::string_view text) {
    if (label) label->SetText(text);
}

void Clear(pw::Button* b) {
    if (b) b->onClick.RemoveAllListeners();
}

}  // namespace

// ---- CloudSaveOption ----

std::string CloudSaveOption::Label(const SaveFileModel& record,
                                   const std::optional<std::string>& runningSlot) {
    std::string label = record.CloudSaveName.value_or("");
    label += " ";
    label += NumberCache::GetTwoDecimalNumberFormat(static_cast<double>(record.TotalTimePlayed) / 3600.0);
    label += "H";
    if (runningSlot && record.CloudSaveName == runningSlot) label = startColor + label + endColor;
    return label;
}

void CloudSaveOption::Awake() {
    saveFileName.reserve(50);
}

void CloudSaveOption::OnEnable() {
    EventsController::SubscribeDefaultCloudSavePicked(this, &CloudSaveOption::ChangeState);
    if (selectCloudSaveButton) selectCloudSaveButton->onClick.AddListener([this] { Pressed(); });
    if (defaultSaveToggle)
        defaultSaveToggle->onValueChanged.AddListener([this](bool on) { SetDefaultSave(on); });
}

void CloudSaveOption::OnDisable() {
    EventsController::UnsubscribeDefaultCloudSavePicked(this, &CloudSaveOption::ChangeState);
    Clear(selectCloudSaveButton);
    if (defaultSaveToggle) defaultSaveToggle->onValueChanged.RemoveAllListeners();
}

// The row of an empty slot. isEmpty makes a tap start a new game and makes SetDefaultSave ignore
// the switch, as there is no record to choose.
void CloudSaveOption::Setup() {
    isEmpty = true;
    cloudSaveModel.reset();
    saveFileName = Texts::NewGameText;
    SetText(cloudSaveName, saveFileName);
    if (selectCloudSaveButton) selectCloudSaveButton->setInteractable(true);
    if (defaultSaveToggle) defaultSaveToggle->SetIsOnWithoutNotify(false);
}

void CloudSaveOption::Setup(SaveFileModel saveFile, bool isChecked) {
    isEmpty = false;
    // Must come before the move below, which takes the name and the play time out of saveFile.
    saveFileName = Label(saveFile, SaveGameController::GetCloudSaveName());
    cloudSaveModel = std::move(saveFile);
    SetText(cloudSaveName, saveFileName);
    if (selectCloudSaveButton) selectCloudSaveButton->setInteractable(true);
    // Set silently, because a notification would run SetDefaultSave and send a choice the player
    // didn't make.
    if (defaultSaveToggle) defaultSaveToggle->SetIsOnWithoutNotify(isChecked);
}

// Neither empty nor backed by a record. That third state keeps Pressed from starting a new game
// here and SetDefaultSave from choosing the slot, and the button is locked as well.
void CloudSaveOption::SetupUnreadable() {
    isEmpty = false;
    cloudSaveModel.reset();
    saveFileName = slot + " " + std::string(kUnreadableSlotText);
    SetText(cloudSaveName, saveFileName);
    if (selectCloudSaveButton) selectCloudSaveButton->setInteractable(false);
    if (defaultSaveToggle) defaultSaveToggle->SetIsOnWithoutNotify(false);
}

// Reached through the switch's listener only, since the code here that sets the switch does so
// silently. Switching on makes this slot the default; switching off leaves no default at all.
void CloudSaveOption::SetDefaultSave(bool state) {
    if (isEmpty || !cloudSaveModel) return;
    if (!PlayFabLogin::IsConnectedToPlayfab()) return;
    if (state) {
        PlayfabCloudSave::ChangeDefaultFile(*cloudSaveModel);
    } else {
        PlayfabCloudSave::RemoveDefaultFile();
    }
}

void CloudSaveOption::ChangeState(const std::string& name) {
    // Every enabled row hears the pick and compares it with its own slot, so at most the picked
    // one stays on. This has to be silent: a notified switch-off in the other rows would call
    // RemoveDefaultFile and undo the pick.
    if (defaultSaveToggle) defaultSaveToggle->SetIsOnWithoutNotify(!isEmpty && name == slot);
}

void CloudSaveOption::Pressed() {
    if (isEmpty) {
        // A fresh game; it takes the first free slot at its first save.
        SaveGameController::SaveGame();
        SaveGameController::LoadCloudGame(SaveFileModel());
        return;
    }
    if (!cloudSaveModel) return;
    if (auto* details = Spawn<CloudSaveFileDetailsPrefab>(detailsPrefab, *this))
        details->Setup(*cloudSaveModel);
}

// ---- AccountPanel ----

void AccountPanel::OnEnable() {
    OnlineWindow::OnEnable();
    EventsController::SubscribeAccountLinked(this, &AccountPanel::ClosePanel);
    EventsController::SubscribeCloudSaveDeleted(this, &AccountPanel::FileDeleted);
    if (PlayFabLogin::IsAccountCreated()) {
        Show(createAccountButton, false);
        Show(loginButton, false);
    } else {
        if (createAccountButton)
            createAccountButton->onClick.AddListener(
                [this] { Spawn<CreateAccountPrefab>(createAccountPrefab, *this); });
        if (loginButton) loginButton->onClick.AddListener([this] { Spawn<LoginPrefab>(loginPrefab, *this); });
    }
    if (playfabId)
        playfabId->onClick.AddListener([] {
            if (!PlayFabLogin::GetPlayfabId().empty()) pw::Clipboard::SetText(PlayFabLogin::GetPlayfabId());
        });
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
    if (forgotPasswordButton)
        forgotPasswordButton->onClick.AddListener(
            [this] { Spawn<RecoveryEmailPrefab>(recoveryEmailPrefab, *this); });
    if (promoCodeButton)
        promoCodeButton->onClick.AddListener([this] { Spawn<PromoCode>(promoCodePrefab, *this); });
    Fill();
}

// Fills the panel for the current connection: offline only a message is left of the account parts,
// online each row shows what ReadSlot finds. It hides but never shows, so it can't bring back the
// buttons OnEnable has hidden.
void AccountPanel::Fill() {
    if (!PlayFabLogin::IsConnectedToPlayfab()) {
        Show(createAccountButton, false);
        Show(loginButton, false);
        Show(forgotPasswordButton, false);
        Show(cloudSaveOne, false);
        Show(cloudSaveTwo, false);
        Show(cloudSaveThree, false);
        SetText(playfabIdText, Texts::NotLoggedIntoPlayfabText);
        return;
    }
    SetText(playfabIdText, std::string(Texts::PlayFabIdText) + " " + PlayFabLogin::GetPlayfabId());
    const std::optional<std::string> chosen = PlayfabCloudSave::GetSelectedDefaultSave();
    for (CloudSaveOption* row : {cloudSaveOne, cloudSaveTwo, cloudSaveThree}) {
        if (!row) continue;
        PlayfabCloudSave::SlotRead read = PlayfabCloudSave::ReadSlot(row->slot);
        switch (read.kind) {
            case PlayfabCloudSave::SlotRead::Kind::Empty:
                row->Setup();
                break;
            // Kept apart from Empty, so a slot that holds something unreadable isn't offered as a
            // place for a new game.
            case PlayfabCloudSave::SlotRead::Kind::Unreadable:
                row->SetupUnreadable();
                break;
            case PlayfabCloudSave::SlotRead::Kind::Record: {
                // Compared before the next line moves the record, and its name with it, into the
                // row.
                const bool isDefault = chosen && *chosen == read.record.CloudSaveName;
                row->Setup(std::move(read.record), isDefault);
                break;
            }
        }
    }
}

void AccountPanel::ClosePanel() {
    // Cleared at once and not only in OnDisable, so a second tap on the cross can't close the
    // panel again.
    Clear(closeButton);
    CloseWindow();
}

// Whichever slot was deleted, the panel closes. Rows are filled only on opening, so the freed slot
// shows at the next one.
void AccountPanel::FileDeleted(const std::string&) {
    ClosePanel();
}

void AccountPanel::OnDisable() {
    EventsController::UnsubscribeAccountLinked(this, &AccountPanel::ClosePanel);
    EventsController::UnsubscribeCloudSaveDeleted(this, &AccountPanel::FileDeleted);
    for (pw::Button* b :
         {playfabId, closeButton, createAccountButton, forgotPasswordButton, loginButton, promoCodeButton})
        Clear(b);
    // Everything visible again for the next opening.
    for (pw::Component* c :
         std::initializer_list<pw::Component*>{createAccountButton, loginButton, forgotPasswordButton,
                                               cloudSaveOne, cloudSaveTwo, cloudSaveThree})
        Show(c, true);
    OnlineWindow::OnDisable();
}

// ---- Slot details ----

std::string FormatSlotPlayTime(double seconds) {
    const long long total = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", total / 86400, total / 3600 % 24,
                  total / 60 % 60, total % 60);
    return text;
}

void CloudSaveFileDetailsPrefab::OnEnable() {
    OnlineWindow::OnEnable();
    EventsController::SubscribeCloudSaveDeleted(this, &CloudSaveFileDetailsPrefab::FileDeleted);
    if (cloudSaveButton)
        cloudSaveButton->onClick.AddListener([this] {
            if (!cloudSave) return;
            SaveFileModel chosen = *cloudSave;
            // The running game goes up to its own slot first, unless that is the slot being
            // loaded: the player chose the cloud copy over it.
            if (SaveGameController::GetCloudSaveName() != chosen.CloudSaveName)
                SaveGameController::SaveCloudSave();
            CloseWindow();
            SaveGameController::LoadCloudGame(std::move(chosen));
        });
    if (localSaveButton) localSaveButton->onClick.AddListener([this] { CloseWindow(); });
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
    if (deleteCloudSaveButton)
        deleteCloudSaveButton->onClick.AddListener([this] {
            if (!cloudSave) return;
            if (auto* confirm = Spawn<DeleteCloudSavePrefab>(deleteCloudSavePrefab, *this))
                confirm->Setup(cloudSave->CloudSaveName.value_or(""));
        });
}

// Fills both columns, starting from the loading look with both choices locked. Without a cloud
// save it ends there, with the message exchanged and the buttons still locked; with one, the
// loading panel goes away and the buttons are released last.
void CloudSaveFileDetailsPrefab::Setup(std::optional<SaveFileModel> newCloudSave) {
    cloudSave = std::move(newCloudSave);
    SetText(title, cloudSave ? cloudSave->CloudSaveName.value_or("") : std::string());
    if (cloudSaveLoadingPanel) cloudSaveLoadingPanel->SetActive(true);
    SetText(cloudSaveLoadingText, Texts::LoadingCloudSave);
    if (cloudSaveRecommendedText) cloudSaveRecommendedText->SetActive(false);
    if (localSaveRecommendedText) localSaveRecommendedText->SetActive(false);
    if (cloudSaveButton) cloudSaveButton->setInteractable(false);
    if (localSaveButton) localSaveButton->setInteractable(false);

    if (const SaveFileModel* live = SaveGameController::GetSaveFile()) localSave = *live;
    // With no running save, the local column shows the values of a default record.
    const SaveFileModel local = localSave.value_or(SaveFileModel());
    SetText(localTotalTimePlayed, FormatSlotPlayTime(local.TotalTimePlayed));
    SetText(localCurrentCash, TextController::GetCurrentCash(local.CurrentCash));
    SetText(localCurrentGems, TextController::GetCurrentGem(local.CurrentGems));
    if (!cloudSave) {
        SetText(cloudSaveLoadingText, Texts::NoCloudSaveFound);
        return;
    }
    SetText(cloudTotalTimePlayed, FormatSlotPlayTime(cloudSave->TotalTimePlayed));
    SetText(cloudCurrentCash, TextController::GetCurrentCash(cloudSave->CurrentCash));
    SetText(cloudCurrentGems, TextController::GetCurrentGem(cloudSave->CurrentGems));
    if (cloudSaveLoadingPanel) cloudSaveLoadingPanel->SetActive(false);
    // The longer play time is recommended, and a tie goes to the cloud: 3600 against 3600 seconds
    // is not ahead.
    const bool localIsAhead = local.TotalTimePlayed > cloudSave->TotalTimePlayed;
    if (localSaveRecommendedText) localSaveRecommendedText->SetActive(localIsAhead);
    if (cloudSaveRecommendedText) cloudSaveRecommendedText->SetActive(!localIsAhead);
    if (cloudSaveButton) cloudSaveButton->setInteractable(true);
    if (localSaveButton) localSaveButton->setInteractable(true);
}

void CloudSaveFileDetailsPrefab::FileDeleted(const std::string&) {
    CloseWindow();
}

void CloudSaveFileDetailsPrefab::OnDisable() {
    EventsController::UnsubscribeCloudSaveDeleted(this, &CloudSaveFileDetailsPrefab::FileDeleted);
    for (pw::Button* b : {cloudSaveButton, localSaveButton, closeButton, deleteCloudSaveButton}) Clear(b);
    // Back to the loading look, so a reused window doesn't open with the previous slot's
    // recommendation.
    if (cloudSaveLoadingPanel) cloudSaveLoadingPanel->SetActive(true);
    if (cloudSaveRecommendedText) cloudSaveRecommendedText->SetActive(false);
    if (localSaveRecommendedText) localSaveRecommendedText->SetActive(false);
    localSave.reset();
    OnlineWindow::OnDisable();
}

// ---- Delete confirmation ----

void DeleteCloudSavePrefab::Setup(std::string fileName) {
    fileToDelete = std::move(fileName);
}

void DeleteCloudSavePrefab::OnEnable() {
    OnlineWindow::OnEnable();
    if (deleteButton)
        deleteButton->onClick.AddListener([this] {
            // Without a name or a connection the tap does nothing and the window stays open.
            if (fileToDelete.empty() || !PlayFabLogin::IsConnectedToPlayfab()) return;
            // A copy for the callback, because OnDisable clears fileToDelete and may run while the
            // deletion is still under way.
            const std::string slot = fileToDelete;
            // Locked while the request runs, so a second tap can't send another; OnDisable unlocks
            // it for the next use.
            if (deleteButton) deleteButton->setInteractable(false);
            WhenDone<bool>(PlayfabCloudSave::DeleteSaveFile(slot), [this, slot](const bool&) {
                // Fired whatever the result: the slot is free in the cache either way.
                EventsController::FireCloudSaveDeleted(slot);
                CloseWindow();
            });
        });
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
}

void DeleteCloudSavePrefab::OnDisable() {
    Clear(deleteButton);
    Clear(closeButton);
    if (deleteButton) deleteButton->setInteractable(true);
    fileToDelete.clear();
    OnlineWindow::OnDisable();
}

// ---- Forms ----

std::optional<std::string> ValidateLogin(const std::string& email, const std::string& password) {
    // The first problem found is the one reported, so the order of the checks sets the message;
    // nullopt means the form may be sent. Six spaces have the length but fail as blank, "abcde"
    // fails with 5 characters and "abcdef" passes.
    if (IsBlank(email)) return std::string(Texts::ValidationNullEmailText);
    if (IsBlank(password)) return std::string(Texts::ValidationNullPasswordText);
    if (Characters(password) < 6) return std::string(Texts::ValidationPasswordLength);
    return std::nullopt;
}

std::optional<std::string> ValidateCreateAccount(const std::string& username, const std::string& email,
                                                 const std::string& password) {
    if (IsBlank(email)) return std::string(Texts::ValidationNullEmailText);
    if (IsBlank(password)) return std::string(Texts::ValidationNullPasswordText);
    // The username is optional: blank passes, "ab" is refused with 2 characters and "abc" is
    // accepted.
    if (!IsBlank(username) && Characters(username) <= 2) return std::string(Texts::UsernameLength);
    if (Characters(password) < 6) return std::string(Texts::ValidationPasswordLength);
    return std::nullopt;
}

namespace {
std::string FailureText(std::string_view headline) {
    return std::string(headline) + "\n" + ReadableBackendError(PlayFabLogin::GetLastError());
}

// Puts each field's reason next to its field; true when the refusal named any field.
bool ShowFieldErrors(const FieldErrors& errors, pw::Label* usernameError, pw::Label* emailError,
                     pw::Label* passwordError) {
    SetText(usernameError, errors.username);
    SetText(emailError, errors.email);
    SetText(passwordError, errors.password);
    return errors.Any();
}
}  // namespace

void LoginPrefab::Login() {
    const std::string mail = email ? email->text() : std::string();
    const std::string secret = password ? password->text() : std::string();
    if (auto problem = ValidateLogin(mail, secret)) {
        SetText(validationError, *problem);
        return;
    }
    if (!PlayFabLogin::IsConnectedToPlayfab()) return;  // the call would fail at once; the form stays
    ShowFieldErrors({}, nullptr, emailError, passwordError);
    WhenDone<bool>(PlayFabLogin::LoginMasterAccount(mail, secret), [this](const bool& ok) {
        if (ok) {
            CloseWindow();
        } else if (PlayFabLogin::GetLastFailure() == PlayFabLogin::Failure::Link) {
            SetText(validationError, FailureText(kLinkFailedText));
        } else if (ShowFieldErrors(ReadableFieldErrors(PlayFabLogin::GetLastError()), nullptr, emailError,
                                   passwordError)) {
            SetText(validationError, Texts::LoginFailedText);
        } else {
            SetText(validationError, FailureText(Texts::LoginFailedText));
        }
    });
}

void LoginPrefab::OnEnable() {
    OnlineWindow::OnEnable();
    if (loginButton) loginButton->onClick.AddListener([this] { Login(); });
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
}

void LoginPrefab::OnDisable() {
    Clear(loginButton);
    Clear(closeButton);
    ShowFieldErrors({}, nullptr, emailError, passwordError);
    SetText(validationError, "");
    OnlineWindow::OnDisable();
}

void CreateAccountPrefab::Create() {
    const std::string name = username ? username->text() : std::string();
    const std::string mail = email ? email->text() : std::string();
    const std::string secret = password ? password->text() : std::string();
    if (auto problem = ValidateCreateAccount(name, mail, secret)) {
        SetText(validationError, *problem);
        return;
    }
    if (!PlayFabLogin::IsConnectedToPlayfab()) return;
    ShowFieldErrors({}, usernameError, emailError, passwordError);
    WhenDone<bool>(PlayFabLogin::CreateMasterAccount(name, mail, secret), [this](const bool& ok) {
        if (ok) {
            CloseWindow();
            return;
        }
        // The form stays open with the backend's reason (address taken, ...), a field's own
        // reason next to that field.
        const pw::net::PlayFabError& error = PlayFabLogin::GetLastError();
        const bool fields =
            ShowFieldErrors(ReadableFieldErrors(error), usernameError, emailError, passwordError);
        SetText(validationError, fields ? std::string(kMarkedFieldsText) : ReadableBackendError(error));
    });
}

void CreateAccountPrefab::OnEnable() {
    OnlineWindow::OnEnable();
    if (createButton) createButton->onClick.AddListener([this] { Create(); });
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
}

void CreateAccountPrefab::OnDisable() {
    Clear(createButton);
    Clear(closeButton);
    ShowFieldErrors({}, usernameError, emailError, passwordError);
    OnlineWindow::OnDisable();
}

void RecoveryEmailPrefab::Send() {
    const std::string mail = email ? email->text() : std::string();
    // Only a blank address is caught here; whether it belongs to an account is left to the
    // backend.
    if (IsBlank(mail)) {
        SetText(validationError, Texts::ValidationNullEmailText);
        return;
    }
    if (!PlayFabLogin::IsConnectedToPlayfab()) return;
    WhenDone<bool>(PlayFabLogin::SendForgotPasswordEmail(mail), [this](const bool& ok) {
        if (ok) {
            CloseWindow();
        } else {
            // The form stays open, so the address can be corrected and sent again.
            SetText(validationError, Texts::RecoveryFailed());
        }
    });
}

void RecoveryEmailPrefab::OnEnable() {
    OnlineWindow::OnEnable();
    if (sendButton) sendButton->onClick.AddListener([this] { Send(); });
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
}

void RecoveryEmailPrefab::OnDisable() {
    Clear(sendButton);
    Clear(closeButton);
    SetText(validationError, "");
    OnlineWindow::OnDisable();
}

void PromoCode::Redeem() {
    // Passed on as typed, even when empty; ValidatePromoCode alone decides.
    const std::string code = promoCodeInput ? promoCodeInput->text() : std::string();
    WhenDone<bool>(PromoCodeRedemption::ValidatePromoCode(code), [this](const bool& ok) {
        if (ok) {
            Close();
        } else if (errorText) {
            // A refused code leaves the window open for another try.
            errorText->SetActive(true);
        }
    });
}

void PromoCode::Close() {
    if (errorText) errorText->SetActive(false);
    CloseWindow();
}

void PromoCode::OnEnable() {
    OnlineWindow::OnEnable();
    // Covers a window that went away without Close and would otherwise reopen with the old error
    // showing.
    if (errorText) errorText->SetActive(false);
    if (redeemButton) redeemButton->onClick.AddListener([this] { Redeem(); });
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
}

void PromoCode::OnDisable() {
    Clear(redeemButton);
    Clear(closeButton);
    OnlineWindow::OnDisable();
}

void CreatePromptPrefab::Setup() {
    // Activating the object is what brings OnEnable, and with it the listeners, into play.
    gameObject().SetActive(true);
}

void CreatePromptPrefab::OnEnable() {
    OnlineWindow::OnEnable();
    if (accountButton)
        accountButton->onClick.AddListener([this] {
            // Both buttons record that the question was asked, so declining counts as an answer
            // too.
            SaveGameController::SetHasAskedToCreateAccount(true);
            // Opened before this window closes, since Spawn takes the parent from this object.
            Spawn<AccountPanel>(accountPanel, *this);
            CloseWindow();
        });
    if (closeButton)
        closeButton->onClick.AddListener([this] {
            SaveGameController::SetHasAskedToCreateAccount(true);
            CloseWindow();
        });
}

void CreatePromptPrefab::OnDisable() {
    Clear(accountButton);
    Clear(closeButton);
    OnlineWindow::OnDisable();
}

// ---- Another device's save in this slot ----

std::array<std::string, kSlotConflictRows> SlotConflictSide(const SaveFileModel& record,
                                                            const std::string& deviceFallback) {
    int unlocked = 0;
    for (const auto& [element, data] : record.MaterialData) unlocked += data.Unlocked ? 1 : 0;
    const std::time_t when = std::chrono::system_clock::to_time_t(record.LastTimePlayed);
    std::tm local{};
    char saved[64] = "";
    if (localtime_r(&when, &local)) std::strftime(saved, sizeof saved, "%d %b %Y %H:%M", &local);
    std::string device = record.CloudWriteDevice.value_or("");
    if (device.empty()) device = deviceFallback.empty() ? std::string(kUnknownDeviceText) : deviceFallback;
    return {FormatSlotPlayTime(record.TotalTimePlayed),
            std::string(TextController::GetCurrentCash(record.CurrentCash)),
            std::string(TextController::GetCurrentGem(record.CurrentGems)),
            std::to_string(unlocked) + " of " + std::to_string(kElementTypeCount),
            saved,
            device};
}

void SlotConflictPrefab::OnEnable() {
    OnlineWindow::OnEnable();
    SetText(problem, "");
    const auto& conflict = PlayfabCloudSave::GetConflict();
    SetText(body, conflict ? SlotConflictText(conflict->slot) : std::string());
    const SaveFileModel mine =
        SaveGameController::GetSaveFile() ? *SaveGameController::GetSaveFile() : SaveFileModel();
    const auto mineRows = SlotConflictSide(mine, PlayfabCloudSave::DeviceName());
    std::optional<SaveFileModel> other;
    if (conflict) other = JsonTextForm::Deserialize(conflict->otherText);
    const auto otherRows =
        other ? SlotConflictSide(*other, std::string()) : std::array<std::string, kSlotConflictRows>{};
    for (std::size_t i = 0; i < kSlotConflictRows; ++i) {
        SetText(thisGame[i], mineRows[i]);
        SetText(otherGame[i],
                other ? otherRows[i] : (i == 0 ? std::string(kUnreadableSlotText) : std::string()));
    }
    if (keepButton)
        keepButton->onClick.AddListener([this] {
            if (PlayFabLogin::IsConnectedToPlayfab()) PlayfabCloudSave::KeepThisDevicesGame();
            CloseWindow();
        });
    if (loadButton)
        loadButton->onClick.AddListener([this] {
            std::string why;
            if (PlayfabCloudSave::LoadOtherDevicesGame(&why)) {
                CloseWindow();
            } else {
                SetText(problem, kUnreadableOtherSaveText);
            }
        });
}

void SlotConflictPrefab::OnDisable() {
    Clear(keepButton);
    Clear(loadButton);
    OnlineWindow::OnDisable();
}

}  // namespace game
