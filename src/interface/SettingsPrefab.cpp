#include "interface/SettingsPrefab.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "core/EventsController.h"
#include "interface/HelpOverlay.h"
#include "interface/SaveTransferDialog.h"
#include "interface/StatisticsPrefab.h"
#include "persistence/ComfortSettings.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "widgets/PanelParent.h"
#include "widgets/TextController.h"

namespace game {
namespace {

// Sets the door's own active flag, the one PackDoors reads to decide who gets a cell.
void Show(pw::Component* c, bool visible) {
    if (c) c->gameObject().SetActive(visible);
}

// Skips controls that were not wired, so a panel with only some of its buttons still works.
template <class W, class F>
void OnClick(W* button, F f) {
    if (button) button->onClick.AddListener(f);
}

std::string LocalTimeText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // localtime_r writes into the caller's struct instead of a buffer shared by the whole process.
    std::tm local{};
    localtime_r(&now, &local);
    // The format gives 19 characters for a four-digit year, 20 with the terminator.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

}  // namespace

// One set shared by all instances. It is created at the first call, so it can be filled before any
// panel exists. OnEnable looks at it when a panel opens, so an entry set later shows its door at
// the next opening.
SettingsHooks& SettingsPrefab::Hooks() {
    static SettingsHooks hooks;
    return hooks;
}

// Percent-encodes text for use inside one part of a URL. It works byte by byte, so a UTF-8
// character becomes several groups: "é" is C3 A9 and comes out as "%C3%A9".
std::string SettingsPrefab::EscapeUrl(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case is three output characters for each input byte.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would give a negative index
        // into kHex below.
        const auto c = static_cast<unsigned char>(ch);
        // Plain range tests keep the result independent of the locale, unlike isalnum.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else if (c == ' ') {
            out += "%20";  // the form encoding's "+", replaced at once
        } else {
            out += '%';
            // High half first, then the low half: a carriage return is 13, so 13 >> 4 is 0 and 13
            // & 15 is 13, which gives "%0D".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// Puts the message together as plain text from its arguments alone. Nothing is escaped here;
// SupportMailUrl does that once for the whole body, and doing it twice would turn each "%" into
// "%25".
std::string SettingsPrefab::SupportBody(std::string_view version, std::string_view playFabId,
                                        std::string_view localTime, std::string_view device,
                                        std::string_view os) {
    std::string body = "App Name: Pebblewick, App Version: ";
    body.append(version);
    body.append(", Playfab ID: ");
    body.append(playFabId);
    body.append(" Local Time: ");
    body.append(localTime);
    body.append(", Device: ");
    body.append(device);
    body.append(", Operating System: ");
    body.append(os);
    body.append(
        " \r\n \r\n *Please write your message here. If you are reporting a bug, please explain your issue "
        "as best "
        "you can.*");
    return body;
}

// Escapes the three values but not the "?", "&" and "=" between them. An "&" in the body becomes
// "%26" and so cannot end the body and start another field.
std::string SettingsPrefab::SupportMailUrl(std::string_view address, std::string_view body) {
    return "mailto:" + EscapeUrl(address) + "?subject=" + EscapeUrl(kSupportSubject) +
           "&body=" + EscapeUrl(body);
}

std::string SettingsPrefab::CurrentSupportBody() {
    // A missing hook and a hook that returns an empty id end the same way, with kNotLoggedIn in
    // the mail.
    std::string id = Hooks().playFabId ? Hooks().playFabId() : std::string();
    if (id.empty()) id = kNotLoggedIn;
    // Only what helps to answer: no device identifier, no key, no session.
    return SupportBody(pw::DeviceInfo::AppVersion(), id, LocalTimeText(), pw::DeviceInfo::DeviceModel(),
                       pw::DeviceInfo::OperatingSystem());
}

// The panel goes back to its scene's pool and is not destroyed, so its fields stay wired for the
// next use.
void SettingsPrefab::Close() {
    scene().pool().Return(&gameObject());
}

namespace {
int ActiveChildren(const pw::Transform& parent) {
    int n = 0;
    for (const pw::Transform* c : parent.children()) n += c->gameObject().activeSelf() ? 1 : 0;
    return n;
}
}  // namespace

SettingsReturn& SettingsPrefab::Return() {
    static SettingsReturn r;
    return r;
}

void SettingsPrefab::MakeWayFor(const std::function<void()>& open) {
    pw::Transform* parent = transform().parent();
    Close();
    open();
    SettingsReturn& r = Return();
    r = {};
    if (!parent) return;
    // The screen just opened is the newest one under the panels' parent.
    for (pw::Transform* c : parent->children())
        if (c->gameObject().activeSelf()) r.screen = &c->gameObject();
    r.parent = parent;
    r.othersOpen = ActiveChildren(*parent) - 1;
}

bool SettingsPrefab::TakeReturn() {
    SettingsReturn& r = Return();
    if (!r.screen || r.screen->activeInHierarchy()) return false;
    // Closed by itself rather than replaced by another screen: the settings come back.
    const bool back = r.parent && ActiveChildren(*r.parent) == r.othersOpen;
    r = {};
    return back;
}

// The account panel goes under the safe area when there is one; the parent of this panel is just
// the fallback.
void SettingsPrefab::OpenAccountPanel() {
    if (Hooks().accountPanel) SpawnPanel(Hooks().accountPanel, gameObject().transform().parent());
}

// The preferences are written even when the game could not be saved. The toast reports the result
// of the game save alone.
void SettingsPrefab::ForceSave() {
    const bool saved = SaveGameController::SaveGame();
    pw::Preferences::Save();
    if (ShortcutToast::Instance) ShortcutToast::Instance->Show(saved ? "Game saved" : "Could not save");
}

void SettingsPrefab::ClearMaterials() {
    if (MaterialController::Instance) MaterialController::Instance->ClearMaterials();
}

void SettingsPrefab::OpenPrivacyConsent() {
    if (Hooks().showConsent) Hooks().showConsent();
}

// The link comes from the configuration and may be empty; that is logged and nothing is opened.
void SettingsPrefab::OpenDiscordInvite() {
    const std::string& url = pw::Settings::Current().communityUrl;
    if (url.empty()) {
        pw::Log::Warning("No community link is configured (communityUrl)");
        return;
    }
    pw::UrlOpener::Open(url);
}

void SettingsPrefab::SendSupportEmail() {
    pw::UrlOpener::Open(SupportMailUrl(pw::Settings::Current().supportEmail, CurrentSupportBody()));
}

void SettingsPrefab::ShowAchUI() {
    if (Hooks().showAchUI) Hooks().showAchUI();
}

void SettingsPrefab::OpenLeaderboardUI() {
    if (Hooks().openLeaderboardUI) Hooks().openLeaderboardUI();
}

// The flag is cleared and saved before the scene loads, so the new scene starts from a save that
// already asks for the tutorial. Where the game scene is not registered, the flag changes and the
// current scene stays.
void SettingsPrefab::ResetTutorial() {
    if (TutorialModel* tutorial = SaveGameController::GetTutorialModel()) tutorial->MainTutorialDone = false;
    SaveGameController::SaveGame();
    pw::SceneManager& scenes = pw::SceneManager::Get();
    if (scenes.IsRegistered(GameController::GameScene)) scenes.LoadScene(GameController::GameScene);
}

// With a game controller the level goes to it alone; without one it is written straight to the
// save.
void SettingsPrefab::ChangeSoundVolume(float volume) {
    if (GameController::Instance)
        GameController::Instance->ChangeSoundVolume(volume);
    else
        SaveGameController::SetSoundVolume(volume);
}

void SettingsPrefab::ChangeMusicVolume(float volume) {
    if (GameController::Instance)
        GameController::Instance->ChangeMusicVolume(volume);
    else
        SaveGameController::SetMusicVolume(volume);
}

// Stored first, then applied to the running game if there is one. Without a controller the choice
// is still kept.
void SettingsPrefab::ToggleScreenAwake(bool state) {
    SaveGameController::ChangeKeepScreenAwake(state);
    if (GameController::Instance) GameController::Instance->ToggleKeepAwake(state);
}

// One switch sets two saved values, battery saver and hidden particles, so they change together
// here. OnEnable reads only the first of them to show the switch.
void SettingsPrefab::ToggleBatterySaver(bool state) {
    SaveGameController::ToggleBatterySaver(state);
    SaveGameController::ToggleHideParticles(state);
    if (GameController::Instance) GameController::Instance->ToggleBatterySaver(state);
}

void SettingsPrefab::ToggleClearMaterialsOnChange(bool state) {
    SaveGameController::ToggleClearMaterialsOnChange(state);
}

void SettingsPrefab::ToggleScientificNotation(bool state) {
    // The setting has to change before the events below, because their listeners redraw the
    // amounts with it.
    SaveGameController::SetUseScientificNotation(state);
    // Every amount on screen is redrawn in the new form now, not at its next change (a field
    // that earns nothing for a while would keep the old form).
    EventsController::FireCurrentCashChanged();
    EventsController::FireCurrentGemsChanged();
}

void SettingsPrefab::ChangeInterfaceScale(int steps) {
    scaleAnchor_ = steps > 0 ? interfaceScaleUp : interfaceScaleDown;
    if (scaleAnchor_ && scaleAnchor_->rectTransform()) {
        scaleAnchorY_ = scaleAnchor_->rectTransform()->GetWorldRect().center().y;
        scaleAnchorFrames_ = 3;  // the panel and the list settle over a frame or two
    }
    ComfortSettings::SetInterfaceScalePercent(ComfortSettings::InterfaceScalePercent() +
                                              steps * ComfortSettings::kScaleStep);
    ShowInterfaceScale();
    HoldScaleAnchor();
}

void SettingsPrefab::HoldScaleAnchor() {
    if (scaleAnchorFrames_ <= 0 || !scaleAnchor_ || !list) return;
    pw::RectTransform* rt = scaleAnchor_->rectTransform();
    if (!rt) return;
    const pw::UiFrame frame = rt->GetFrame();
    if (frame.scale.y <= 0.f) return;
    const float drift = frame.canvasRect().center().y - scaleAnchorY_;  // canvas pixels
    if (std::abs(drift) > 0.5f) list->SetScroll(list->scroll() + drift / frame.scale.y);
    // Never at the price of cutting the button off at the list's edge (a larger size leaves the
    // list less height): then it moves the least that shows it whole.
    list->ScrollIntoView(*rt);
}

void SettingsPrefab::ShowTransferStatus() {
    if (!transferStatusRow || !transfer || !transfer->status) return;
    const bool shown = !transfer->status->text().empty();
    if (transferStatusRow->activeSelf() != shown) {
        transferStatusRow->SetActive(shown);
        statusScrollDue_ = shown;
        return;  // the list stacks its rows anew in its next update
    }
    if (!statusScrollDue_) return;
    statusScrollDue_ = false;
    if (list) {
        if (auto* rt = transferStatusRow->GetComponent<pw::RectTransform>()) list->ScrollIntoView(*rt);
    }
}

void SettingsPrefab::LateUpdate() {
    ShowTransferStatus();
    if (scaleAnchorFrames_ <= 0) return;
    HoldScaleAnchor();
    --scaleAnchorFrames_;
}

void SettingsPrefab::ShowInterfaceScale() {
    const int percent = ComfortSettings::InterfaceScalePercent();
    if (interfaceScaleValue) interfaceScaleValue->SetText(std::to_string(percent) + " %");
    // At either end of the range the button that would leave it is disabled, while the other stays
    // usable.
    if (interfaceScaleDown) interfaceScaleDown->setInteractable(percent > ComfortSettings::kScaleMin);
    if (interfaceScaleUp) interfaceScaleUp->setInteractable(percent < ComfortSettings::kScaleMax);
}

void SettingsPrefab::ToggleReducedMotion(bool state) {
    ComfortSettings::SetReducedMotion(state);
}

void SettingsPrefab::ToggleAffordabilityShapes(bool state) {
    ComfortSettings::SetAffordabilityShapes(state);
}

void SettingsPrefab::PlaceDoor(pw::RectTransform& door, int index) {
    const float column = static_cast<float>(index % 2);
    door.SetAnchors({0.5f * column, 0.f}, {0.5f * column + 0.5f, 0.f});
    door.pivot = {0.f, 0.f};
    door.anchoredPosition = {column * kDoorGap / 2.f,
                             static_cast<float>(index / 2) * (kDoorHeight + kDoorGap)};
}

// Gives the visible doors consecutive cells and fits the box to them. It must run again whenever a
// door is shown or hidden.
void SettingsPrefab::PackDoors() {
    int shown = 0;
    for (pw::Button* door : doors) {
        if (!door || !door->gameObject().activeSelf()) continue;
        // Uses the count of visible doors and not the position in the list. If the second of ten
        // is hidden, the third takes cell 1 and no hole is left.
        if (pw::RectTransform* rt = door->rectTransform()) PlaceDoor(*rt, shown);
        ++shown;
    }
    // Rounds up, so an odd last door gets its own row: nine doors give (9 + 1) / 2 = 5 rows.
    const int rows = (shown + 1) / 2;
    // There is one gap fewer than rows. Without the test for zero, an empty block would get a
    // height of minus one gap.
    if (doorsBox) doorsBox->sizeDelta.y = rows > 0 ? rows * kDoorHeight + (rows - 1) * kDoorGap : 0.f;
}

void SettingsPrefab::OnEnable() {
    OnClick(closeButton, [this] { Close(); });
    OnClick(accountButton, [this] { OpenAccountPanel(); });
    OnClick(forceSaveButton, [this] { ForceSave(); });
    OnClick(clearMaterialsButton, [this] { ClearMaterials(); });
    OnClick(privacyConsent, [this] { OpenPrivacyConsent(); });
    OnClick(discordButton, [this] { OpenDiscordInvite(); });
    OnClick(supportButton, [this] { SendSupportEmail(); });
    // The game service's screens and the statistics take the settings screen's place rather
    // than sitting over it with its lower rows showing. A tap that only signs in keeps it open.
    const auto makesWay = [] { return Hooks().gameServiceSignedIn && Hooks().gameServiceSignedIn(); };
    OnClick(achievementButton, [this, makesWay] {
        if (makesWay())
            MakeWayFor([this] { ShowAchUI(); });
        else
            ShowAchUI();
    });
    OnClick(leaderboardButton, [this, makesWay] {
        if (makesWay())
            MakeWayFor([this] { OpenLeaderboardUI(); });
        else
            OpenLeaderboardUI();
    });
    OnClick(statisticsButton, [this] { MakeWayFor([] { OpenStatistics(); }); });
    OnClick(resetTutorial, [this] { ResetTutorial(); });
    if (soundSlider) soundSlider->onValueChanged.AddListener([this](float v) { ChangeSoundVolume(v); });
    if (musicSlider) musicSlider->onValueChanged.AddListener([this](float v) { ChangeMusicVolume(v); });
    if (keepAwake) keepAwake->onValueChanged.AddListener([this](bool v) { ToggleScreenAwake(v); });
    if (batterySaver) batterySaver->onValueChanged.AddListener([this](bool v) { ToggleBatterySaver(v); });
    if (clearMaterialsOnChange)
        clearMaterialsOnChange->onValueChanged.AddListener(
            [this](bool v) { ToggleClearMaterialsOnChange(v); });
    if (scientificNotation)
        scientificNotation->onValueChanged.AddListener([this](bool v) { ToggleScientificNotation(v); });

    // Doors to screens that are not part of this build stay hidden.
    Show(accountButton, Hooks().accountPanel != nullptr);
    Show(achievementButton, static_cast<bool>(Hooks().showAchUI));
    Show(leaderboardButton, static_cast<bool>(Hooks().openLeaderboardUI));
    Show(privacyConsent, static_cast<bool>(Hooks().showConsent));
    Show(clearMaterialsButton, MaterialController::Instance != nullptr);
    PackDoors();
    if (list) list->ScrollToTop();

    OnClick(interfaceScaleDown, [this] { ChangeInterfaceScale(-1); });
    OnClick(interfaceScaleUp, [this] { ChangeInterfaceScale(+1); });
    if (reducedMotion) reducedMotion->onValueChanged.AddListener([this](bool v) { ToggleReducedMotion(v); });
    if (affordabilityShapes)
        affordabilityShapes->onValueChanged.AddListener([this](bool v) { ToggleAffordabilityShapes(v); });
    if (transfer) {
        OnClick(exportSaveButton, [this] {
            transfer->CopySave();
            // The line under the buttons says what was copied.
            if (list && transfer->status && transfer->status->rectTransform())
                list->ScrollIntoView(*transfer->status->rectTransform());
        });
        OnClick(importSaveButton, [this] { transfer->PasteSave(); });
    }
    ShowInterfaceScale();
    if (reducedMotion) reducedMotion->SetIsOnWithoutNotify(ComfortSettings::ReducedMotion());
    if (affordabilityShapes)
        affordabilityShapes->SetIsOnWithoutNotify(ComfortSettings::AffordabilityShapes());

    if (appVersion) appVersion->SetText(TextController::GetAppVersion(pw::DeviceInfo::AppVersion()));
    if (keepAwake) keepAwake->SetIsOnWithoutNotify(SaveGameController::GetKeepScreenAwake());
    if (batterySaver) batterySaver->SetIsOnWithoutNotify(SaveGameController::GetBatterySaver());
    if (clearMaterialsOnChange)
        clearMaterialsOnChange->SetIsOnWithoutNotify(SaveGameController::GetClearMaterialsOnChange());
    if (scientificNotation)
        scientificNotation->SetIsOnWithoutNotify(SaveGameController::GetUseScientificNotation());
    // Setting a slider applies the same saved level again; nothing changes.
    if (soundSlider) soundSlider->SetValue(SaveGameController::GetSoundVolume());
    if (musicSlider) musicSlider->SetValue(SaveGameController::GetMusicVolume());
}

void SettingsPrefab::OnDisable() {
    for (pw::Button* b :
         {closeButton, accountButton, forceSaveButton, clearMaterialsButton, privacyConsent, discordButton,
          supportButton, achievementButton, leaderboardButton, statisticsButton, resetTutorial,
          interfaceScaleDown, interfaceScaleUp, exportSaveButton, importSaveButton})
        if (b) b->onClick.RemoveAllListeners();
    for (pw::Slider* s : {soundSlider, musicSlider})
        if (s) s->onValueChanged.RemoveAllListeners();
    for (pw::Toggle* t : {keepAwake, batterySaver, clearMaterialsOnChange, scientificNotation, reducedMotion,
                          affordabilityShapes})
        if (t) t->onValueChanged.RemoveAllListeners();
}

}  // namespace game
