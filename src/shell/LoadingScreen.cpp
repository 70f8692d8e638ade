#include "shell/LoadingScreen.h"

#include <algorithm>
#include <exception>
#include <string>

#include "balance/ElementHelper.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "playfield/GameController.h"
#include "playfield/Spinning.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {
namespace {

// Share of the bar each stage fills when it is done: the connection, the save, the services; the
// background load of the game scene fills the rest.
constexpr float kConnectedShare = 0.45f;
constexpr float kSaveLoadedShare = 0.6f;
// The shares must rise from stage to stage and stay below 1, or the bar would run backwards. The
// scene load gets what is left, here 0.3.
constexpr float kServicesShare = 0.7f;

constexpr std::string_view kConnecting = "Connecting to the server\xE2\x80\xA6";
constexpr std::string_view kLoadingSave = "Loading your game\xE2\x80\xA6";
constexpr std::string_view kStartingGrinders = "Starting the grinders\xE2\x80\xA6";

// An empty hook counts as done for void calls and as false for queries, so the screen also runs
// with no services wired.
template <class F, class... A>
auto Call(const F& hook, A&&... args) {
    if (hook) return hook(std::forward<A>(args)...);
    using R = decltype(hook(std::forward<A>(args)...));
    if constexpr (!std::is_void_v<R>) return R{};
}

// The switch has no default, which lets a compiler point out an enumerator added later; such a
// value would read as offline until it is given a case.
const char* StateName(PlayfabConnectionStateEnum state) {
    switch (state) {
        case PlayfabConnectionStateEnum::ConnectedDefaultLoaded:
            return "connected, default cloud save chosen";
        case PlayfabConnectionStateEnum::ConnectedNoDefaultFileSelected:
            return "connected, no default cloud save";
        case PlayfabConnectionStateEnum::ConnectionFailed:
            break;
    }
    return "offline";
}

}  // namespace

// Awake already calls two of these, so they have to be set before the loading scene is built.
LoadingScreenHooks& LoadingScreen::Hooks() {
    static LoadingScreenHooks hooks;
    return hooks;
}

// The task is finished from the start, so StartUp skips its waiting loop and goes on with the
// local save.
pw::Task<PlayfabConnectionStateEnum> LoadingScreen::NoBackendConfigured() {
    return pw::Task<PlayfabConnectionStateEnum>::FromResult(PlayfabConnectionStateEnum::ConnectionFailed);
}

void LoadingScreen::Awake() {
    Call(Hooks().hookLog);
    Call(Hooks().disableEngineAnalytics);
    ShowProgress(0.f, kConnecting);
}

void LoadingScreen::Start() {
    StartCoroutine(StartUp());
}

pw::Routine LoadingScreen::StartUp() {
    pw::Task<PlayfabConnectionStateEnum> connecting;
    try {
        // Starting the connection can itself throw. The exception is logged and connecting stays
        // empty, which the code below treats like a failed connection.
        connecting = Hooks().startAndConnect ? Hooks().startAndConnect() : NoBackendConfigured();
    } catch (const std::exception& e) {
        pw::Log::Error(std::string("Start-up: the backend connection could not start: ") + e.what());
    }
    // Unscaled: a paused game must not stretch the wait.
    const double startedAt = pw::Time::unscaledTime();
    // An empty task has no state to wait for, so the State() test leaves the loop at once instead
    // of waiting out the limit.
    while (connecting.State() && !connecting.IsReady()) {
        const double waited = pw::Time::unscaledTime() - startedAt;
        // Tested before the division below, so a limit of 0 ends the wait on the first pass and
        // never divides by zero.
        if (waited >= connectTimeoutSeconds) {
            connectionTimedOut = true;
            pw::Log::Warning("Start-up: the backend did not answer within " +
                             std::to_string(static_cast<int>(connectTimeoutSeconds)) +
                             " s; starting with the local save");
            break;
        }
        // The bar follows the clock, since the connection reports no progress of its own: 4 s into
        // a limit of 10 s it shows 0.45 * 0.4 = 0.18. An early answer makes it jump to 0.45.
        ShowProgress(kConnectedShare * static_cast<float>(waited / connectTimeoutSeconds), kConnecting);
        co_await pw::WaitForNextFrame{};
    }
    // Failure is the starting assumption, so a timeout, an empty task and a faulted one all end up
    // offline without further code.
    connectionState = PlayfabConnectionStateEnum::ConnectionFailed;
    if (connecting.IsReady()) {
        if (connecting.IsFaulted()) {
            // Result() is called only to rethrow the stored exception and get at its message. The
            // catch-all matters too: an exception of another type would otherwise leave the
            // coroutine and the save would never be loaded.
            try {
                (void)connecting.Result();
            } catch (const std::exception& e) {
                pw::Log::Error(std::string("Start-up: the backend connection failed: ") + e.what());
            } catch (...) {
                pw::Log::Error("Start-up: the backend connection failed");
            }
        } else {
            connectionState = connecting.Result();
        }
    }
    pw::Log::Info(std::string("Start-up: backend ") + StateName(connectionState));

    ShowProgress(kConnectedShare, kLoadingSave);
    // Runs after the connection has been settled, and Setup must come first. The controller of the
    // game scene repeats both calls in its own Awake.
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    ShowProgress(kSaveLoadedShare, kStartingGrinders);
    LoadMobile();
}

void LoadingScreen::LoadMobile() {
    const LoadingScreenHooks& hooks = Hooks();
    if (!Call(hooks.isMobileRuntimeInitialised)) Call(hooks.initialiseMobileRuntime);
    // Without a hook the stored preference decides, and a key that was never written counts as 0,
    // meaning no consent.
    const int consentSet =
        hooks.getConsentSet ? hooks.getConsentSet() : pw::Preferences::GetInt("consentSet", 0);
    // Consent decides only whether advertising is initialised or consents are revoked. Either way
    // adReady is set, so a refusal does not keep the game from starting.
    if (consentSet > 0) {
        Call(hooks.initialiseAdvertising);
        adReady = true;
    } else {
        adReady = true;
        Call(hooks.revokeAllConsents);
    }
    ShowProgress(kServicesShare, kStartingGrinders);
    StartCoroutine(LoadGameScene());
}

pw::Routine LoadingScreen::LoadGameScene() {
    loading = pw::SceneManager::Get().LoadSceneAsync(GameController::GameScene);
    // Must be set right after the load begins; otherwise the game scene could replace this one as
    // soon as it is ready, before the bar has filled.
    loading->allowSceneActivation = false;
    // Raised only once the handle exists and activation is blocked, because Update starts working
    // with the handle on this flag.
    loadingBegun = true;
    while (loading->progress() < 0.9f) co_await pw::WaitForNextFrame{};
}

void LoadingScreen::Update() {
    if (!loadingBegun || !loading) return;
    // The flag is set at the end of one Update and acted on in the next, so the full bar is shown
    // before the scene changes.
    if (loadingIsDone) {
        loading->allowSceneActivation = true;
        // Destroys the object this component sits on, so nothing of it may be used afterwards;
        // hence the immediate return.
        scene().Destroy(&gameObject());
        return;
    }
    // Stretches the load's range of 0 to 0.9 over the last 0.3 of the bar: a progress of 0.45 is
    // half way and shows 0.7 + 0.3 * 0.5 = 0.85. The min keeps the value at 1 when progress goes
    // beyond 0.9.
    ShowProgress(kServicesShare + (1.f - kServicesShare) * std::min(loading->progress() / 0.9f, 1.f),
                 kStartingGrinders);
    // The loader holds a scene whose activation is held back at exactly 0.9.
    if (loading->progress() == 0.9f && adReady) loadingIsDone = true;
}

void LoadingScreen::ShowProgress(float fraction, std::string_view status) {
    // Sets the value silently, since this is a display and not a change made by the player.
    if (progressBar) progressBar->SetValueWithoutNotify(std::clamp(fraction, 0.f, 1.f));
    // Called every frame with mostly the same text, so the label is touched only when the wording
    // changes.
    if (statusText && statusText->text() != status) statusText->SetText(status);
}

// ---- layout ----

namespace {

using namespace style;

// Interlocking cogs behind the name: world sprites on the camera's gradient, as on the field.
void LoadingCog(pw::Scene& scene, const char* name, pw::Vec2 at, float radius, int teeth, pw::Color color,
                float speed) {
    pw::GameObject* go = scene.CreateGameObject(name);
    go->transform().setPosition(at);
    auto* sprite = go->AddComponent<pw::SpriteRenderer>();
    sprite->shape = pw::GearShape{radius, radius * 0.84f, teeth, 0.5f, 0.62f, radius * 0.22f};
    sprite->color = color;
    sprite->hubRadius = radius * 0.3f;
    sprite->hubColor = color.Lerp(pw::Color::Black(), 0.35f);
    sprite->outlineWidth = 0.04f;
    sprite->outlineColor = pw::Color(0.f, 0.f, 0.f, 0.25f);
    sprite->gloss = 0.25f;
    sprite->warmAllTurns = true;
    go->AddComponent<Spinning>()->speedRot = {0.f, 0.f, speed};
}

}  // namespace

void BuildLoadingScene(pw::Scene& scene) {
    auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<pw::Camera>();
    camera->orthographicSize = 10.f;
    camera->backgroundGradient = true;
    camera->backgroundTop = pw::Color::Hex(0x33466A);
    camera->backgroundBottom = pw::Color::Hex(0x10141E);
    // Two cogs in mesh: the teeth of equal pitch, turning against each other at the ratio of their teeth.
    LoadingCog(scene, "LoadingCogLarge", {-1.55f, 3.1f}, 2.6f, 16, pw::Color::Hex(0x9A8A62), 40.f);
    LoadingCog(scene, "LoadingCogSmall", {1.95f, 4.9f}, 1.65f, 10, pw::Color::Hex(0x6F7C93), -64.f);

    pw::Canvas* canvas = pw::ui::CreateCanvas(scene, "LoadingCanvas");
    pw::RectTransform& safe = *canvas->safeArea();

    // A few blocks of the first elements, as they fall on the field.
    constexpr ElementType kBlocks[] = {ElementType::Graphite, ElementType::Sodium, ElementType::Lithium,
                                       ElementType::Indium, ElementType::Gold};
    const float sizes[] = {34.f, 26.f, 40.f, 24.f, 30.f};
    const float lift[] = {0.f, 14.f, -6.f, 22.f, 8.f};
    float x = 270.f - 0.5f * (34.f + 26.f + 40.f + 24.f + 30.f + 4.f * 18.f);
    for (int i = 0; i < 5; ++i) {
        pw::RectTransform* block =
            widgets::Box(safe, "LoadingBlock", {x, 520.f + lift[i]}, {sizes[i], sizes[i]});
        pw::Image* image =
            widgets::Fill(*block, ElementHelper::GetElementColor(kBlocks[i]), sizes[i] * 0.22f);
        image->outlineColor = pw::Color(0.f, 0.f, 0.f, 0.35f);
        image->outlineWidth = 2.f;
        image->raycastTarget = false;
        x += sizes[i] + 18.f;
    }

    widgets::TextIn(*widgets::Row(safe, "GameName", 590.f, 90.f, 20.f), "Pebblewick", 68.f, kGold,
                    pw::TextAlignH::Center, true);
    widgets::TextIn(*widgets::Row(safe, "Tagline", 680.f, 32.f, 20.f),
                    "Grind the elements, one block at a time", kBodyFont, kTextDim, pw::TextAlignH::Center);

    pw::RectTransform* barRt = pw::ui::CreateRect(safe, "LoadingBar");
    barRt->Place({0.5f, 0.f}, {0.f, 760.f}, {380.f, 22.f});
    auto* bar = barRt->gameObject().AddComponent<pw::Slider>();
    bar->draggable = false;
    bar->showHandle = false;
    bar->trackColor = kPill;
    bar->fillColor = kGold;
    bar->SetRange(0.f, 1.f);
    pw::Label* status = widgets::TextIn(*widgets::Row(safe, "LoadingStatus", 792.f, 32.f, 20.f), "",
                                        kCaptionFont, kTextDim, pw::TextAlignH::Center);
    widgets::TextIn(*widgets::Row(safe, "Version", 900.f, 28.f, 20.f),
                    "Version " + pw::DeviceInfo::AppVersion(), kCaptionFont - 2.f, kTextDim.WithAlpha(0.6f),
                    pw::TextAlignH::Center);

    // Wired before its Awake runs.
    pw::GameObject* loaderObject = scene.CreateGameObject("LoadingScreen");
    loaderObject->SetActive(false);
    auto* loader = loaderObject->AddComponent<LoadingScreen>();
    loader->progressBar = bar;
    loader->statusText = status;
    // The connection's time-out, not the longer one of a whole request: a backend that accepts the
    // connection and then stalls does not hold the start longer than one that cannot be reached.
    loader->connectTimeoutSeconds = static_cast<float>(pw::Settings::Current().httpConnectTimeoutSeconds);
    loaderObject->SetActive(true);
}

}  // namespace game
