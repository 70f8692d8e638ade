// The game in a browser tab. The same scenes, renderer and input as the desktop (src/app), but
// the frame loop belongs to the browser: each animation frame calls WebGame::Frame once and
// returns, nothing ever waits. The page's own events stand in for the window's: a hidden tab
// pauses (and saves), leaving the page quits (and saves). Files live in IndexedDB, which the
// page has loaded into /pebblewick before main() runs. The backend is reached with the
// browser's fetch(), answered between frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/AppScenes.h"
#include "app/CommandLine.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/SpendingSaver.h"
#include "app/StatusLine.h"
#include "online/OnlineServices.h"
#include "persistence/SaveGameController.h"
#include "persistence/StatsModel.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/net/PlayFabApi.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/UiRenderBridge.h"
#include "platform/web/WebPlatform.h"
#include "shell/GameSession.h"

namespace {

// Scripted runs (the browser test) advance game time by a fixed step per animation frame,
// as the desktop's headless runs do, so both reach the same state after the same script.
constexpr float kScriptedFrame = 1.f / 60.f;
// A longer gap between two animation frames (a stalled tab) counts as this much play at
// most; the game's own clock stamps account for real time away.
constexpr double kMaxFrameSeconds = 0.25;

// Whether the interface leaves the status line's place over the field's floor free (no
// panel, dialog or button under it, app/StatusLine.cpp), sampled at its corners and middle
// in canvas pixels: a notice that can wait does not cover them.
bool StatusLinePlaceFree() {
    for (pw::Canvas* canvas : pw::Canvas::All())
        for (const float y : {712.f, 774.f})
            for (const float x : {20.f, 270.f, 520.f})
                if (canvas->Raycast({x, y})) return false;
    return true;
}

class InterfaceOverlay : public pw::OverlayDrawer {
public:
    void DrawOverlay(pw::RenderDevice& device) override { pw::ui::PaintCanvases(device); }
};

// Frame work time (engine update and drawing), for the page's frame-time readout.
struct FrameStats {
    double workMsTotal = 0.0;
    long long frames = 0;
};

class WebGame {
public:
    explicit WebGame(app::Options options) : options_(std::move(options)) {}

    bool Start(std::vector<app::ScriptCommand> script) {
        pw::RenderDevice::Options deviceOptions;
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#canvas", &cssW, &cssH);
        deviceOptions.width = std::max(1, static_cast<int>(cssW));
        deviceOptions.height = std::max(1, static_cast<int>(cssH));
        deviceOptions.fitToDisplay = false;
        deviceOptions.fontPath = pw::Settings::Current().fontPath;
        deviceOptions.fontBoldPath = pw::Settings::Current().fontBoldPath;
        std::string error;
        if (!device_.Open(deviceOptions, &error)) {
            std::cerr << "pebblewick: cannot open the canvas: " << error << "\n";
            return false;
        }
        pw::AudioSystem::Init();
        pw::ui::AttachRenderDevice(&device_);

        session_ = std::make_unique<game::GameSession>();
        engine_ = &session_->engine();
        app::RegisterAppScenes(*session_);
        renderer_ = std::make_unique<pw::SceneRenderer>(device_);
        // As in the desktop window: a new scene warms the caches over frames that are not
        // shown, the canvas keeps the loading picture meanwhile (nothing reaches the page's
        // drawing buffer until the next Present).
        renderer_->holdWhileWarming = true;
        renderer_->AddOverlay(&overlay_, 0);
        // The save first (it concerns every visit), then the backend.
        status_.AddSource(pw::web::StorageWarning);
        status_.AddSource(app::BackendStatusText);
        renderer_->AddOverlay(&status_, 10);
        // In full screen the picture's bars continue its edge, as the page does around it.
        device_.SetLetterboxColor(pw::Color::Hex(0x13192A));
        if (!session_->Start({options_.scene, true}, &error)) {
            std::cerr << "pebblewick: " << error << "\n";
            return false;
        }

        scripted_ = !script.empty();
        player_ = std::make_unique<app::ScriptPlayer>(
            std::move(script),
            app::ScriptPlayer::Hooks{[](pw::Vec2 world) {
                                         pw::Camera* cam = pw::Camera::main();
                                         return cam ? cam->WorldToCanvas(world) : world;
                                     },
                                     [this](const std::string& name) -> std::optional<pw::Vec2> {
                                         pw::Scene* scene = engine_->activeScene();
                                         if (!scene) return std::nullopt;
                                         auto info = pw::ui::FindWidget(*scene, name);
                                         if (!info) return std::nullopt;
                                         return info.canvasCenter;
                                     }});

        pw::web::SetLifeCycleHandlers({[this](bool hidden) { OnVisibility(hidden); }, [this] { Depart(); },
                                       [this](bool save) { HandOver(save); }});
        lastNow_ = emscripten_get_now() / 1000.0;
        return true;
    }

    void Frame() {
        const double now = emscripten_get_now() / 1000.0;
        if (stopped_) {
            FlushOnline(now);
            return;
        }
        const double realDelta = std::clamp(now - lastNow_, 0.0, kMaxFrameSeconds);
        lastNow_ = now;
        const float dt = scripted_ ? kScriptedFrame : static_cast<float>(realDelta);

        pw::AppEvents events;
        device_.PumpEvents(*engine_, events);
        // The canvas follows the window (SDL reports the new size); nothing to remember on
        // the web. Quit requests from SDL come from beforeunload, which Depart() handles.
        if (events.focusLost) engine_->SendApplicationFocus(false);
        if (events.paused) engine_->SendApplicationPause(true);
        if (events.resumed) engine_->SendApplicationPause(false);
        if (events.focusGained) engine_->SendApplicationFocus(true);
        device_.ApplyApplicationSettings();

        app::ScriptPlayer::Requests requests = player_->BeforeFrame(*engine_, dt);
        if (!requests.error.empty()) std::cerr << "pebblewick: script: " << requests.error << "\n";
        for (const std::string& line : requests.printed) std::cout << line << std::endl;

        pw::web::DeliverClipboard();
        pw::web::AdvanceStorageNotice(realDelta, StatusLinePlaceFree());
        const double workStart = emscripten_get_now();
        session_->Frame(dt, renderer_.get());
        stats_.workMsTotal += emscripten_get_now() - workStart;
        ++stats_.frames;
        // How long a new scene kept the previous picture on the canvas while it warmed, once
        // in the console (the frame-time trace reads it).
        if (!renderer_->lastFrameDrawn()) {
            if (heldFrames_++ == 0) heldSince_ = workStart;
        } else if (heldFrames_ > 0) {
            std::printf(
                "pebblewick: a new scene warmed over %d held frames, %.2f s behind the previous picture\n",
                heldFrames_, (workStart - heldSince_) / 1000.0);
            std::fflush(stdout);
            heldFrames_ = 0;
        }

        for (const std::string& path : requests.screenshots) {
            std::string error;
            if (!device_.SaveScreenshot(path, &error))
                std::cerr << "pebblewick: screenshot " << path << " failed: " << error << "\n";
        }
        if (pw::Application::quitRequested()) {
            // A page cannot close its tab: leave as on a departure and say so on the page.
            Depart();
            // JavaScript: the C++ layout would break it.
            // clang-format off
            EM_ASM({
                if (Module["onGameStopped"]) Module["onGameStopped"]();
            });
            // clang-format on
        }
        SaveAfterSpending(now);
        pw::web::FlushStorage();
    }

    const FrameStats& stats() const { return stats_; }

    // What the status line over the field says now (empty: nothing).
    std::string StatusText() { return status_.Refresh(); }

    // The canvas centre of the widget named `name` on screen now (the script's locate).
    std::optional<pw::Vec2> Locate(const std::string& name) {
        pw::Scene* scene = engine_->activeScene();
        if (!scene) return std::nullopt;
        auto info = pw::ui::FindWidget(*scene, name);
        if (!info) return std::nullopt;
        return info.canvasCenter;
    }

private:
    void OnVisibility(bool hidden) {
        if (stopped_) return;
        engine_->SendApplicationPause(hidden);
        if (hidden) {
            // A hidden tab may be ended by the browser without another event (a phone
            // closing it in the background): the save goes to localStorage at once too.
            SaveNow();
            pw::web::StashForDeparture();
        }
        // The frames stopped while hidden; the first one back must not count the gap.
        lastNow_ = emscripten_get_now() / 1000.0;
    }

    void Depart() {
        if (stopped_) return;
        stopped_ = true;
        // The quit notification saves the game; the online side stops after the flush below.
        session_->Quit();
        SaveNow();
        pw::web::StashForDeparture();
        flushUntil_ = emscripten_get_now() / 1000.0 + game::OnlineServices::kQuitFlushMilliseconds / 1000.0;
    }

    // Another tab takes the game. With `save`: as a departure, and the page lets the lock go
    // once the save is in IndexedDB. Without: the other tab already plays on the stored
    // files, so nothing more is written.
    void HandOver(bool save) {
        if (!save) pw::web::CloseStorage(false);
        Depart();
        pw::web::CloseStorage(true);
    }

    // A few seconds after a burst of purchases (or gems earned) the game is saved.
    void SaveAfterSpending(double now) {
        if (!game::SaveGameController::GetSaveFile()) return;
        const game::StatsModel* stats = game::SaveGameController::GetStatsModel();
        const double spending = stats->TotalMoneySpent + stats->TotalGemsSpent + stats->TotalGemsEarned;
        if (spendingSaver_.Due(now, spending) && game::SaveGameController::SaveGame())
            pw::web::FlushStorage();
    }

    // After a departure: while the page stays (the game quit, the tab is still open), the
    // uploads of the quit save get the desktop's grace time to finish, answered frame by
    // frame; then the rest is dropped and the frames stop. A page being closed simply ends
    // here, the browser dropping what is still on its way.
    void FlushOnline(double now) {
        auto& client = pw::net::PlayFabApi::Instance().Client();
        client.Pump();
        if (client.Pending() > 0 && now < flushUntil_) return;
        client.CancelAll();
        // Nothing pending: it does not wait. The preferences are saved again after the last
        // answers (nothing reaches the storage after a hand-over).
        session_->Stop();
        pw::web::NoteStorageWritten();
        pw::web::FlushStorage();
        emscripten_cancel_main_loop();
    }

    void SaveNow() {
        pw::Preferences::Save();
        pw::web::NoteStorageWritten();
        pw::web::FlushStorage();
    }

    app::Options options_;
    pw::RenderDevice device_;
    InterfaceOverlay overlay_;
    app::StatusLine status_;
    app::SpendingSaver spendingSaver_;
    std::unique_ptr<game::GameSession> session_;
    pw::Engine* engine_ = nullptr;  // the session's
    std::unique_ptr<pw::SceneRenderer> renderer_;
    int heldFrames_ = 0;      // frames in a row not shown while a new scene warms
    double heldSince_ = 0.0;  // ms (emscripten_get_now) the first of them began
    std::unique_ptr<app::ScriptPlayer> player_;
    FrameStats stats_;
    double lastNow_ = 0.0;
    double flushUntil_ = 0.0;
    bool scripted_ = false;
    bool stopped_ = false;
};

WebGame* gGame = nullptr;

void RunFrame() {
    gGame->Frame();
}

}  // namespace

// Mean work time per frame in milliseconds since the last call (0 before any frame), for
// the page's readout and the browser test.
extern "C" EMSCRIPTEN_KEEPALIVE double pw_web_frame_stats() {
    if (!gGame || gGame->stats().frames == 0) return 0.0;
    static FrameStats last;
    const FrameStats& now = gGame->stats();
    const long long frames = now.frames - last.frames;
    const double ms = frames > 0 ? (now.workMsTotal - last.workMsTotal) / static_cast<double>(frames) : 0.0;
    last = now;
    return ms;
}

// For outside drivers (the browser test): the status line's text now, empty when it shows none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pw_web_status_line() {
    static std::string text;
    text = gGame ? gGame->StatusText() : std::string();
    return text.c_str();
}

// For outside drivers (the browser test), as the script's "locate NAME": the widget's canvas
// centre as x * 10000 + y in whole pixels, or -1 when no widget of that name is on screen.
extern "C" EMSCRIPTEN_KEEPALIVE int pw_web_locate(const char* name) {
    if (!gGame || name == nullptr) return -1;
    const auto at = gGame->Locate(name);
    if (!at) return -1;
    return static_cast<int>(std::lround(at->x)) * 10000 + static_cast<int>(std::lround(at->y));
}

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::ParseCommandLine(argc, argv, options, error)) {
        std::cerr << "pebblewick: " << error << "\n";
        return 2;
    }
    const std::string root = pw::web::kStorageRoot;
    pw::Paths::SetDataDir(options.dataDir.empty() ? root + "/data" : options.dataDir);
    pw::Paths::SetConfigDir(options.configDir.empty() ? root + "/config" : options.configDir);
    pw::Settings::SetCurrent(pw::Settings::Load(options.settings));
    // Reminders stay in the game: a page has no desktop session to hand them to.
    pw::LocalNotifications::SetHandOverEnabled(false);
    pw::Random::Seed(options.seed ? *options.seed : static_cast<unsigned long long>(std::random_device{}()));

    std::vector<app::ScriptCommand> script;
    if (!options.script.empty() && !app::LoadScript(options.script, script, error)) {
        std::cerr << "pebblewick: " << options.script << ": " << error << "\n";
        return 2;
    }
    gGame = new WebGame(options);  // lives as long as the page
    if (!gGame->Start(std::move(script))) return 1;
    // 0 frames per second: the browser's animation frames drive the loop.
    emscripten_set_main_loop(RunFrame, 0, 0);
    return 0;
}
