#include "online/OnlineLayouts.h"

#include <chrono>

#include "online/AccountScreens.h"
#include "online/OnlineTexts.h"
#include "online/PlayfabCloudSave.h"
#include "online/PlayfabIntegrationController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/WindowToggle.h"
#include "playfield/GameController.h"
#include "shell/GameScene.h"
#include "widgets/AdaptiveLayout.h"
#include "widgets/BoilerPlateTextController.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"
#include "widgets/PanelParent.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;
using Texts = BoilerPlateTextController;
using widgets::Box;
using widgets::Row;

constexpr float kDialogWidth = 500.f;
constexpr float kInset = 24.f;
constexpr float kFieldHeight = 64.f;
constexpr float kButtonHeight = 64.f;
// Two half buttons and three insets fill the width: (500 - 72) / 2 = 214, so the left button spans
// 24 to 238 and the right one 262 to 476.
constexpr float kHalfButton = (kDialogWidth - 3 * kInset) / 2.f;
constexpr pw::Color kError = pw::Color::Hex(0xFF9C9C);

// The dimmed full-screen window with a centred dialog box; returns the box.
pw::RectTransform& Dialog(pw::GameObject& root, OnlineWindow& owner, const char* name, float height) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    pw::RectTransform* windowRt = pw::ui::CreateRect(*rt, std::string(name) + "Window");
    windowRt->Stretch();
    owner.window = windowRt->gameObject().AddComponent<pw::WindowToggle>();
    widgets::Fill(*windowRt, kDim);  // takes every tap while the window is up
    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {kDialogWidth, height});
    // Drawn smaller where a large interface size leaves less room than the dialog was made for, so
    // both sides and the close button stay on screen.
    box->gameObject().AddComponent<FitToParent>();
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    return *box;
}

pw::Label* Title(pw::RectTransform& box, std::string_view text) {
    return widgets::TextIn(*Row(box, "Title", 22.f, 44.f, kInset), text, kTitleFont, kText,
                           TextAlignH::Center, true);
}

pw::Label* Message(pw::RectTransform& box, const char* name, float top, float height, pw::Color color,
                   float fontSize = kCaptionFont) {
    // The label starts empty: error lines stay blank until their form fills them, and builders
    // with fixed wording call SetText on the result.
    return widgets::TextIn(*Row(box, name, top, height, kInset), "", fontSize, color, TextAlignH::Center);
}

// An account form's field with the line under it for that field's error: fields are this far
// apart.
constexpr float kFieldErrorHeight = 28.f;
constexpr float kFieldPitch = kFieldHeight + kFieldErrorHeight + 6.f;

// The error line under the field whose top is `fieldTop`.
pw::Label* FieldMessage(pw::RectTransform& box, const char* name, float fieldTop) {
    return Message(box, name, fieldTop + kFieldHeight + 2.f, kFieldErrorHeight, kError);
}

pw::InputField* Input(pw::RectTransform& box, const char* name, float top, std::string_view placeholder,
                      pw::InputField::ContentType type, int limit) {
    pw::RectTransform* rt = Row(box, name, top, kFieldHeight, kInset);
    auto* field = rt->gameObject().AddComponent<pw::InputField>();
    field->contentType = type;
    field->characterLimit = limit;
    field->placeholder = std::string(placeholder);
    field->style.fontSize = kBodyFont;
    field->style.color = kText;
    // A long e-mail address stays on one line instead of wrapping out of the 64 high field.
    field->style.wrap = false;
    return field;
}

pw::Button* Half(pw::RectTransform& box, const char* name, bool right, float top, pw::Color color,
                 std::string_view caption) {
    const float x = right ? 2 * kInset + kHalfButton : kInset;
    return widgets::MakeButton(*Box(box, name, {x, top}, {kHalfButton, kButtonHeight}), color, caption,
                               kButtonFont);
}

pw::Button* Full(pw::RectTransform& box, const char* name, float top, pw::Color color,
                 std::string_view caption) {
    return widgets::MakeButton(*Row(box, name, top, kButtonHeight, kInset), color, caption, kButtonFont);
}

// A button whose caption is set from code; returns the button and its label.
pw::Button* LabelButton(pw::RectTransform& rt, pw::Color color, pw::Label** label, float fontSize) {
    widgets::Fill(rt, color, kCorner);
    auto* button = rt.gameObject().AddComponent<pw::Button>();
    pw::RectTransform* text = pw::ui::CreateRect(rt, "Text");
    // The text keeps 12 from the sides and 4 from the top and bottom. The label goes back through
    // `label`, which is written without a check and so must not be null.
    text->Stretch(12.f, 4.f, 12.f, 4.f);
    *label = widgets::TextIn(*text, "", fontSize, kText, TextAlignH::Left, true);
    return button;
}

CloudSaveOption* SlotRow(pw::RectTransform& box, const char* name, const std::string& slot, float top) {
    pw::RectTransform* row = Row(box, name, top, 68.f, kInset);
    auto* option = row->gameObject().AddComponent<CloudSaveOption>();
    option->slot = slot;
    option->detailsPrefab = &CloudSaveDetailsTemplate();
    option->selectCloudSaveButton =
        LabelButton(*Box(*row, std::string(name) + "Button", {0.f, 0.f}, {340.f, 68.f}), kRow,
                    &option->cloudSaveName, kBodyFont);
    pw::RectTransform* toggleRt =
        widgets::BoxFromRight(*row, std::string(name) + "Default", {-8.f, 14.f}, {80.f, 40.f});
    option->defaultSaveToggle = toggleRt->gameObject().AddComponent<pw::Toggle>();
    return option;
}

void BuildAccountPanel(pw::GameObject& root) {
    auto* panel = root.AddComponent<AccountPanel>();
    pw::RectTransform& box = Dialog(root, *panel, "AccountPanel", 830.f);
    Title(box, Texts::AccountText);
    panel->playfabId = LabelButton(*Row(box, "PlayfabIdField", 80.f, 56.f, kInset), kPill,
                                   &panel->playfabIdText, kCaptionFont);
    widgets::Text(box, "DefaultCaption", Texts::DefaultText, {kDialogWidth - kInset - 96.f, 140.f},
                  {96.f, 24.f}, kCaptionFont - 2.f, kTextDim, TextAlignH::Center);
    panel->cloudSaveOne = SlotRow(box, "CloudSaveOne", PlayfabCloudSave::fileSave1Key, 166.f);
    panel->cloudSaveTwo = SlotRow(box, "CloudSaveTwo", PlayfabCloudSave::fileSave2Key, 244.f);
    panel->cloudSaveThree = SlotRow(box, "CloudSaveThree", PlayfabCloudSave::fileSave3Key, 322.f);
    panel->createAccountButton = Full(box, "CreateAccountButton", 420.f, kBuy, Texts::CreateAccountText);
    panel->loginButton = Full(box, "LoginButton", 496.f, kFooterButtonOpen, Texts::LoginText);
    panel->forgotPasswordButton =
        Full(box, "ForgotPasswordButton", 572.f, kFooterButton, kForgotPasswordText);
    panel->promoCodeButton = Full(box, "PromoCodeButton", 648.f, kFooterButton, kPromoButtonText);
    panel->closeButton = Full(box, "CloseAccountPanelButton", 736.f, kClose, kCloseText);
    panel->closeButton->cancel = true;  // Escape closes the window
    panel->createAccountPrefab = &CreateAccountTemplate();
    panel->loginPrefab = &LoginTemplate();
    panel->recoveryEmailPrefab = &RecoveryEmailTemplate();
    panel->promoCodePrefab = &PromoCodeTemplate();
}

void BuildDetails(pw::GameObject& root) {
    auto* d = root.AddComponent<CloudSaveFileDetailsPrefab>();
    pw::RectTransform& box = Dialog(root, *d, "CloudSaveDetails", 600.f);
    d->title = Title(box, "");
    const float half = (kDialogWidth - 3 * kInset) / 2.f;
    const float left = kInset, right = 2 * kInset + half;
    widgets::Text(box, "CloudColumn", kCloudColumnText, {left, 84.f}, {half, 32.f}, kBodyFont, kGem,
                  TextAlignH::Center, true);
    widgets::Text(box, "LocalColumn", kLocalColumnText, {right, 84.f}, {half, 32.f}, kBodyFont, kGold,
                  TextAlignH::Center, true);
    auto cell = [&](const char* name, float x, float top) {
        return widgets::Text(box, name, "", {x, top}, {half, 40.f}, kBodyFont, kText, TextAlignH::Center);
    };
    d->cloudTotalTimePlayed = cell("CloudTime", left, 130.f);
    d->cloudCurrentCash = cell("CloudCash", left, 178.f);
    d->cloudCurrentGems = cell("CloudGems", left, 226.f);
    d->localTotalTimePlayed = cell("LocalTime", right, 130.f);
    d->localCurrentCash = cell("LocalCash", right, 178.f);
    d->localCurrentGems = cell("LocalGems", right, 226.f);
    d->cloudSaveRecommendedText = &widgets::Text(box, "CloudRecommended", kRecommendedText, {left, 280.f},
                                                 {half, 32.f}, kCaptionFont, kGood, TextAlignH::Center, true)
                                       ->gameObject();
    d->localSaveRecommendedText = &widgets::Text(box, "LocalRecommended", kRecommendedText, {right, 280.f},
                                                 {half, 32.f}, kCaptionFont, kGood, TextAlignH::Center, true)
                                       ->gameObject();
    pw::RectTransform* loading = Box(box, "CloudLoadingPanel", {left, 122.f}, {half, 196.f});
    widgets::Fill(*loading, kRow, kCorner);
    d->cloudSaveLoadingText = widgets::TextIn(*loading, Texts::LoadingCloudSave, kCaptionFont, kTextDim);
    d->cloudSaveLoadingPanel = &loading->gameObject();
    d->cloudSaveButton = Half(box, "LoadCloudSaveButton", false, 340.f, kBuy, Texts::LoadCloudSaveText);
    d->localSaveButton =
        Half(box, "KeepLocalSaveButton", true, 340.f, kFooterButtonOpen, kKeepRunningGameText);
    d->deleteCloudSaveButton =
        Half(box, "DeleteCloudSaveButton", false, 420.f, kClose, Texts::DeleteCloudSaveText);
    d->closeButton = Half(box, "CloseDetailsButton", true, 420.f, kFooterButton, kCloseText);
    d->closeButton->cancel = true;  // Escape closes the window
    d->deleteCloudSavePrefab = &DeleteCloudSaveTemplate();
}

void BuildDelete(pw::GameObject& root) {
    // The layout holds no file name: one template serves all slots, and the name arrives through
    // the component's Setup.
    auto* d = root.AddComponent<DeleteCloudSavePrefab>();
    // From here down a dialog's height is the top of its button row plus 64 for the buttons and 36
    // of margin: 230 + 64 + 36 = 330. Keep the sum when moving the buttons.
    pw::RectTransform& box = Dialog(root, *d, "DeleteCloudSave", 330.f);
    Title(box, Texts::DeleteCloudSaveText);
    Message(box, "Warning", 84.f, 110.f, kTextDim, kBodyFont)->SetText(Texts::DeleteCloudSaveWarningText);
    d->deleteButton = Half(box, "ConfirmDeleteButton", false, 230.f, kClose, Texts::DeleteText);
    d->closeButton = Half(box, "CloseDeleteButton", true, 230.f, kFooterButton, kCloseText);
    d->closeButton->cancel = true;  // Escape closes the window
}

void BuildLogin(pw::GameObject& root) {
    auto* f = root.AddComponent<LoginPrefab>();
    pw::RectTransform& box = Dialog(root, *f, "Login", 470.f);
    Title(box, Texts::LoginText);
    f->email =
        Input(box, "LoginEmail", 86.f, Texts::EmailText, pw::InputField::ContentType::EmailAddress, 254);
    f->emailError = FieldMessage(box, "LoginEmailError", 86.f);
    f->password = Input(box, "LoginPassword", 86.f + kFieldPitch, Texts::PasswordText,
                        pw::InputField::ContentType::Password, 100);
    f->passwordError = FieldMessage(box, "LoginPasswordError", 86.f + kFieldPitch);
    f->validationError = Message(box, "LoginError", 86.f + 2 * kFieldPitch, 70.f, kError);
    f->loginButton = Half(box, "LoginSubmitButton", false, 370.f, kBuy, Texts::LoginText);
    f->closeButton = Half(box, "CloseLoginButton", true, 370.f, kFooterButton, kCloseText);
    f->closeButton->cancel = true;  // Escape closes the window
}

void BuildCreateAccount(pw::GameObject& root) {
    auto* f = root.AddComponent<CreateAccountPrefab>();
    pw::RectTransform& box = Dialog(root, *f, "CreateAccount", 580.f);
    Title(box, Texts::CreateAccountText);
    f->username =
        Input(box, "CreateUsername", 86.f, Texts::UserNameText, pw::InputField::ContentType::Standard, 20);
    f->usernameError = FieldMessage(box, "CreateUsernameError", 86.f);
    f->email = Input(box, "CreateEmail", 86.f + kFieldPitch, Texts::EmailText,
                     pw::InputField::ContentType::EmailAddress, 254);
    f->emailError = FieldMessage(box, "CreateEmailError", 86.f + kFieldPitch);
    f->password = Input(box, "CreatePassword", 86.f + 2 * kFieldPitch, Texts::PasswordText,
                        pw::InputField::ContentType::Password, 100);
    f->passwordError = FieldMessage(box, "CreatePasswordError", 86.f + 2 * kFieldPitch);
    f->validationError = Message(box, "CreateError", 86.f + 3 * kFieldPitch, 70.f, kError);
    f->createButton = Half(box, "CreateSubmitButton", false, 480.f, kBuy, Texts::CreateAccountText);
    f->closeButton = Half(box, "CloseCreateButton", true, 480.f, kFooterButton, kCloseText);
    f->closeButton->cancel = true;  // Escape closes the window
}

void BuildRecovery(pw::GameObject& root) {
    auto* f = root.AddComponent<RecoveryEmailPrefab>();
    pw::RectTransform& box = Dialog(root, *f, "RecoveryEmail", 380.f);
    Title(box, Texts::RecoveryEmailText);
    f->email =
        Input(box, "RecoveryEmail", 86.f, Texts::EmailText, pw::InputField::ContentType::EmailAddress, 254);
    f->validationError = Message(box, "RecoveryError", 160.f, 100.f, kError);
    f->sendButton = Half(box, "SendRecoveryButton", false, 280.f, kBuy, Texts::SendRecoveryEmail);
    f->closeButton = Half(box, "CloseRecoveryButton", true, 280.f, kFooterButton, kCloseText);
    f->closeButton->cancel = true;  // Escape closes the window
}

void BuildPromoCode(pw::GameObject& root) {
    auto* f = root.AddComponent<PromoCode>();
    pw::RectTransform& box = Dialog(root, *f, "PromoCode", 380.f);
    Title(box, Texts::PromoCodeTitle);
    Message(box, "PromoCaption", 76.f, 30.f, kTextDim)->SetText(Texts::PromoCodeText);
    f->promoCodeInput =
        Input(box, "PromoCodeInput", 112.f, Texts::EnterCodeText, pw::InputField::ContentType::Standard, 64);
    pw::Label* error = Message(box, "PromoCodeError", 190.f, 70.f, kError);
    error->SetText(Texts::PromoCodeInvalid);
    f->errorText = &error->gameObject();
    f->redeemButton = Half(box, "RedeemButton", false, 280.f, kBuy, Texts::Redeem);
    f->closeButton = Half(box, "ClosePromoButton", true, 280.f, kFooterButton, kCloseText);
    f->closeButton->cancel = true;  // Escape closes the window
}

void BuildCreatePrompt(pw::GameObject& root) {
    auto* p = root.AddComponent<CreatePromptPrefab>();
    pw::RectTransform& box = Dialog(root, *p, "CreatePrompt", 360.f);
    // There is no title row, so the text starts at 30 and runs to 220, 40 above the buttons.
    Message(box, "PromptText", 30.f, 190.f, kText, kBodyFont)->SetText(Texts::CreatePlayFabPrompt);
    p->accountButton = Half(box, "PromptAccountButton", false, 260.f, kBuy, Texts::AccountText);
    p->closeButton = Half(box, "PromptCloseButton", true, 260.f, kFooterButton, kCloseText);
    p->closeButton->cancel = true;  // Escape closes the window
    p->accountPanel = &AccountPanelTemplate();
}

void BuildSlotConflict(pw::GameObject& root) {
    auto* c = root.AddComponent<SlotConflictPrefab>();
    pw::RectTransform& box = Dialog(root, *c, "SlotConflict", 640.f);
    Title(box, kSlotConflictTitle);
    c->body = Message(box, "ConflictText", 76.f, 116.f, kText, kCaptionFont);
    // Both games side by side: a column of row names, this device's game, the other one.
    constexpr float kNames = 112.f, kGap = 8.f;
    constexpr float kColumn = (kDialogWidth - 2 * kInset - kNames - 2 * kGap) / 2.f;
    constexpr float xMine = kInset + kNames + kGap, xOther = xMine + kColumn + kGap;
    constexpr float kHeader = 204.f, kFirstRow = 244.f, kRowStep = 40.f;
    widgets::Text(box, "ConflictThisColumn", kLocalColumnText, {xMine, kHeader}, {kColumn, 32.f}, kBodyFont,
                  kGold, TextAlignH::Center, true);
    widgets::Text(box, "ConflictOtherColumn", kOtherDeviceColumnText, {xOther, kHeader}, {kColumn, 32.f},
                  kBodyFont, kGem, TextAlignH::Center, true);
    const std::string_view rowNames[kSlotConflictRows] = {kPlayTimeRowText, kCashRowText,    kGemsRowText,
                                                          kElementsRowText, kSavedAtRowText, kDeviceRowText};
    for (std::size_t i = 0; i < kSlotConflictRows; ++i) {
        const float top = kFirstRow + kRowStep * static_cast<float>(i);
        if (i % 2 == 0)
            widgets::Fill(*Box(box, "ConflictRowBand" + std::to_string(i), {kInset, top - 2.f},
                               {kDialogWidth - 2 * kInset, kRowStep - 4.f}),
                          kRow, kCorner);
        widgets::Text(box, "ConflictRowName" + std::to_string(i), rowNames[i], {kInset + 8.f, top},
                      {kNames - 8.f, 32.f}, kCaptionFont, kTextDim);
        c->thisGame[i] = widgets::Text(box, "ConflictThis" + std::to_string(i), "", {xMine, top},
                                       {kColumn, 32.f}, kCaptionFont, kText, TextAlignH::Center);
        c->otherGame[i] = widgets::Text(box, "ConflictOther" + std::to_string(i), "", {xOther, top},
                                        {kColumn, 32.f}, kCaptionFont, kText, TextAlignH::Center);
    }
    c->problem = Message(box, "ConflictProblem", 484.f, 44.f, kError);
    c->keepButton = Half(box, "KeepThisGameButton", false, 548.f, kBuy, kKeepThisGameText);
    c->loadButton = Half(box, "LoadOtherSaveButton", true, 548.f, kFooterButtonOpen, kLoadOtherGameText);
}

// Opens the account panel once the start-up connection has finished (or after kMaxWait of
// real time), and again kReopenDelay seconds after each closing, so every state of the panel
// can be reached from one session.
class AccountSceneOpener : public pw::Component {
public:
    static constexpr std::chrono::seconds kMaxWait{10};
    static constexpr float kReopenDelay = 1.5f;
    void Start() override { since_ = std::chrono::steady_clock::now(); }
    void Update() override {
        if (panel_ && panel_->activeSelf()) {
            closedFor_ = 0.f;
            return;
        }
        const auto* online = PlayfabIntegrationController::Instance;
        if (!panel_ && online && online->IsConnecting() &&
            std::chrono::steady_clock::now() - since_ < kMaxWait)
            return;
        if (panel_ && (closedFor_ += pw::Time::unscaledDeltaTime()) < kReopenDelay) return;
        panel_ = SpawnPanel(&AccountPanelTemplate(), nullptr);
    }

private:
    std::chrono::steady_clock::time_point since_;
    // Kept after closing: a set pointer means the panel has been opened before. Update reads it on
    // each frame, so this relies on a closed window being deactivated and not destroyed.
    pw::GameObject* panel_ = nullptr;
    float closedFor_ = 0.f;
};

}  // namespace

#define PW_ONLINE_TEMPLATE(Getter, Name, Builder)       \
    const pw::PoolTemplate& Getter() {                  \
        static const pw::PoolTemplate t{Name, Builder}; \
        return t;                                       \
    }

PW_ONLINE_TEMPLATE(AccountPanelTemplate, "AccountPanel", BuildAccountPanel)
PW_ONLINE_TEMPLATE(CloudSaveDetailsTemplate, "CloudSaveFileDetailsPrefab", BuildDetails)
PW_ONLINE_TEMPLATE(DeleteCloudSaveTemplate, "DeleteCloudSavePrefab", BuildDelete)
PW_ONLINE_TEMPLATE(LoginTemplate, "LoginPrefab", BuildLogin)
PW_ONLINE_TEMPLATE(CreateAccountTemplate, "CreateAccountPrefab", BuildCreateAccount)
PW_ONLINE_TEMPLATE(RecoveryEmailTemplate, "RecoveryEmailPrefab", BuildRecovery)
PW_ONLINE_TEMPLATE(PromoCodeTemplate, "PromoCode", BuildPromoCode)
PW_ONLINE_TEMPLATE(CreatePromptTemplate, "CreatePromptPrefab", BuildCreatePrompt)
PW_ONLINE_TEMPLATE(SlotConflictTemplate, "SlotConflictPrefab", BuildSlotConflict)
#undef PW_ONLINE_TEMPLATE

void RegisterOnlineScenes(pw::SceneManager& scenes) {
    // The lambda captures nothing, so it can be stored and run later. The scene is the normal game
    // scene plus one object, and the opener works with the controllers found there.
    scenes.RegisterScene(kAccountScene, [](pw::Scene& scene) {
        BuildGameScene(scene);
        scene.CreateGameObject("AccountSceneOpener")->AddComponent<AccountSceneOpener>();
    });
}

}  // namespace game
