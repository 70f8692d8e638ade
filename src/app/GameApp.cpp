#include "app/GameApp.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>

#include "app/AppScenes.h"
#include "app/ScriptPlayer.h"
#include "app/Signals.h"
#include "app/StatusLine.h"
#include "app/WindowSize.h"
#include "persistence/ComfortSettings.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "persistence/SaveTransfer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePacer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/ErrorDialog.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirLock.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/UiRenderBridge.h"
#include "shell/GameSession.h"

namespace app {
namespace {

// The time step of each headless frame, which makes such runs independent of machine speed. It
// also converts --seconds to frames and stands in for the first windowed frame, before any time
// has been measured.
constexpr float kHeadlessFrame = 1.f / 60.f;

// Draws every interface canvas above the play field.
class InterfaceOverlay : public pw::OverlayDrawer {
public:
    void DrawOverlay(pw::RenderDevice& device) override { pw::ui::PaintCanvases(device); }
};

int PrintSave() {
    game::SaveGameController::Setup();
    game::SaveFileModel record;
    std::string error;
    if (!game::SaveGameController::ReadLocalRecord(&record, &error)) {
        std::cerr << "pebblewick: cannot print the save in "
                  << game::SaveGameController::GetLocalSavePath().string() << ": " << error << "\n";
        return 1;
    }
    std::cout << game::JsonTextForm::ToJson(record).dump(2) << "\n";
    return 0;
}

// With "-" as target only the save line itself goes to standard output; the summary is printed
// just for a file, where it can't mix with the data.
int ExportSave(const std::string& target) {
    game::SaveGameController::Setup();
    game::SaveFileModel record;
    std::string error;
    if (!game::SaveGameController::ReadLocalRecord(&record, &error)) {
        std::cerr << "pebblewick: cannot export the save: " << error << "\n";
        return 1;
    }
    const std::string line = game::SaveTransfer::Encode(record) + "\n";
    if (target == "-") {
        std::cout << line << std::flush;
        // The flush above comes first so that a failed write, such as to a full disk, shows in the
        // stream state and gives exit code 1.
        return std::cout ? 0 : 1;
    }
    if (!pw::AtomicFile::Write(target, line, {}, &error)) {
        std::cerr << "pebblewick: cannot write " << target << ": " << error << "\n";
        return 1;
    }
    std::cout << "Exported the save (" << game::SaveTransfer::PlayTimeText(record.TotalTimePlayed)
              << " of play) to " << target << "\n";
    return 0;
}

int ImportSave(const std::string& source) {
    std::string text, error;
    // The same limit for standard input as for a file: nothing larger can be a save.
    const std::size_t limit = game::SaveTransfer::kMaxLineChars + 1024;
    if (source == "-") {
        char buffer[1 << 16];
        while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
            text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
            if (text.size() > limit) {
                std::cerr << "pebblewick: cannot read standard input: more than " << (limit >> 20)
                          << " MB, too large for a save\nNothing was replaced.\n";
                return 1;
            }
        }
    } else if (auto read = pw::AtomicFile::Read(source, &error, limit)) {
        text = std::move(*read);
    } else {
        std::cerr << "pebblewick: cannot read " << source << ": " << error << "\nNothing was replaced.\n";
        return 1;
    }
    auto decoded = game::SaveTransfer::Decode(text, &error);
    if (!decoded) {
        std::cerr << "pebblewick: cannot import " << (source == "-" ? "standard input" : source) << ": "
                  << error << "\nNothing was replaced.\n";
        return 1;
    }
    game::SaveGameController::Setup();
    std::filesystem::path backup;
    if (!game::SaveTransfer::Replace(std::move(decoded->record), &backup, &error)) {
        std::cerr << "pebblewick: " << error << "\n";
        return 1;
    }
    const game::SaveFileModel* imported = game::SaveGameController::GetSaveFile();
    std::cout << "Imported the save into " << game::SaveGameController::GetLocalSavePath().string() << "\n"
              << game::SaveTransfer::SummaryText(game::SaveTransfer::Summarize(*imported)) << "\n";
    if (!decoded->repairs.empty())
        std::cout << decoded->repairs.size()
                  << " value(s) out of range were reset to the nearest valid one.\n";
    std::cout << (backup.empty() ? std::string("There was no save to keep as a backup.")
                                 : "The replaced save is kept in " + backup.string())
              << "\n";
    return 0;
}

// Reports the failure and leaves the consequence to the caller: the frame loop sets exit code 1
// and carries on.
bool SaveShot(pw::RenderDevice& device, const std::string& path) {
    std::string error;
    if (device.SaveScreenshot(path, &error)) return true;
    std::cerr << "pebblewick: screenshot " << path << " failed: " << error << "\n";
    return false;
}

// Remembers the window's size for the next start, unless it is minimised, maximised or
// full screen.
void RememberWindow(const pw::RenderDevice& device) {
    int w = 0, h = 0;
    if (device.GetRestoredWindowSize(w, h)) RememberWindowSize({w, h});
}

// Folders, settings and the commands that work on the save without playing (--print-save,
// --export-save, --import-save), and the data folder's lock. An exit code when the run ends here.
std::optional<int> PrepareSave(const Options& options, pw::DataDirLock& lock) {
    if (!options.dataDir.empty()) pw::Paths::SetDataDir(options.dataDir);
    if (!options.configDir.empty()) pw::Paths::SetConfigDir(options.configDir);
    // Printing the save only reads: no folder, no key file is made for it.
    if (options.printSave || !options.exportSave.empty()) pw::Paths::SetReadOnly(true);
    pw::Settings::SetCurrent(pw::Settings::Load(options.settings));
    if (options.printSave) return PrintSave();
    if (!options.exportSave.empty()) return ExportSave(options.exportSave);

    // From here on the save is written: one game at a time per data folder.
    std::string why;
    switch (lock.Acquire(pw::Paths::DataDir(), &why)) {
        case pw::DataDirLock::Outcome::Held:
            break;
        case pw::DataDirLock::Outcome::HeldElsewhere:
            std::cerr << "pebblewick: " << why << "\n";
            if (!options.headless && options.importSave.empty())
                pw::ShowErrorDialog(
                    "Pebblewick is already running",
                    "Pebblewick is already running with this save. Close the other window first.");
            return 1;
        case pw::DataDirLock::Outcome::Unavailable:
            pw::Log::Warning(why + "; a second game on this data folder would not be stopped");
            break;
    }
    if (!options.importSave.empty()) return ImportSave(options.importSave);
    return std::nullopt;
}

// What the run does beside the game: headless runs make no sound (the dummy driver keeps the
// audio library quiet) and do not reach the desktop (links are only recorded, reminders never
// handed to the session); the comfort settings; the random seed.
void ConfigureRun(const Options& options) {
    if (options.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        pw::UrlOpener::SetDryRun(true);
    }
    const std::string& reminders = pw::Settings::Current().reminderService;
    if (reminders != "systemd" && reminders != "none")
        pw::Log::Warning("reminderService \"" + reminders +
                         "\" is not known (systemd or none): reminders stay in the game");
    pw::LocalNotifications::SetHandOverEnabled(!options.headless && reminders == "systemd");
    game::ComfortSettings::ApplyAll();
    pw::Random::Seed(options.seed ? *options.seed : static_cast<unsigned long long>(std::random_device{}()));
}

bool OpenDevice(const Options& options, pw::RenderDevice& device) {
    pw::RenderDevice::Options deviceOptions;
    deviceOptions.headless = options.headless;
    const WindowSize size = options.sizeGiven || options.headless ? WindowSize{options.width, options.height}
                                                                  : RememberedWindowSize();
    deviceOptions.width = size.width;
    deviceOptions.height = size.height;
    deviceOptions.fitToDisplay = !options.sizeGiven;
    deviceOptions.fontPath = pw::Settings::Current().fontPath;
    deviceOptions.fontBoldPath = pw::Settings::Current().fontBoldPath;
    std::string error;
    if (device.Open(deviceOptions, &error)) return true;
    std::cerr << "pebblewick: cannot open the " << (options.headless ? "offscreen surface" : "window") << ": "
              << error << (options.headless ? "" : "\n(try --headless)") << "\n";
    return false;
}

// Frames to run: --frames, else --seconds of game time, else until the player quits.
std::optional<long long> FrameLimit(const Options& options) {
    std::optional<long long> frameLimit = options.frames;
    if (!frameLimit && options.seconds)
        frameLimit = std::max<long long>(1, std::llround(*options.seconds / kHeadlessFrame));
    if (options.headless && !frameLimit && options.script.empty()) frameLimit = 600;  // never spin forever
    return frameLimit;
}

// The window's events of this frame, handed to the engine. False when the player closed it.
bool PumpWindow(pw::RenderDevice& device, pw::Engine& engine) {
    pw::AppEvents events;
    device.PumpEvents(engine, events);
    if (events.resized) RememberWindow(device);
    if (events.focusLost) engine.SendApplicationFocus(false);
    if (events.paused) engine.SendApplicationPause(true);
    if (events.resumed) engine.SendApplicationPause(false);
    if (events.focusGained) engine.SendApplicationFocus(true);
    if (events.quit) return false;
    device.ApplyApplicationSettings();
    return true;
}

// The game on the opened device until the player quits, a stop signal, the script's end or
// the frame limit; then it leaves the way a player does. Returns the exit code.
int Play(const Options& options, std::vector<ScriptCommand> script, pw::RenderDevice& device) {
    game::GameSession session;
    pw::Engine& engine = session.engine();
    RegisterAppScenes(session);
    pw::SceneRenderer renderer(device);
    renderer.holdWhileWarming = !options.headless;  // headless frames are drawn for screenshots
    InterfaceOverlay overlay;
    renderer.AddOverlay(&overlay, 0);
    StatusLine status;
    status.AddSource(BackendStatusText);
    renderer.AddOverlay(&status, 10);

    std::string error;
    if (!session.Start({options.scene, true}, &error)) {
        std::cerr << "pebblewick: " << error << "\n";
        return 2;
    }
    ScriptPlayer player(std::move(script), {[](pw::Vec2 world) {
                                                pw::Camera* cam = pw::Camera::main();
                                                return cam ? cam->WorldToCanvas(world) : world;
                                            },
                                            [&engine](const std::string& name) -> std::optional<pw::Vec2> {
                                                pw::Scene* scene = engine.activeScene();
                                                if (!scene) return std::nullopt;
                                                auto info = pw::ui::FindWidget(*scene, name);
                                                if (!info) return std::nullopt;
                                                return info.canvasCenter;
                                            }});

    const std::optional<long long> frameLimit = FrameLimit(options);
    int exitCode = 0;
    pw::FramePacer pacer;
    double realDelta = kHeadlessFrame;
    double realElapsed = 0.0;
    long long frame = 0;
    for (bool quit = false; !quit;) {
        if (const int signal = StopSignal()) {
            pw::Log::Info(std::string("Quitting on ") + SignalName(signal) + " after " +
                          std::to_string(frame) + " frames");
            break;
        }
        const float dt = options.headless ? kHeadlessFrame : static_cast<float>(realDelta);
        if (!options.headless && !PumpWindow(device, engine)) break;
        ScriptPlayer::Requests requests = player.BeforeFrame(engine, dt);
        if (!requests.error.empty()) {
            std::cerr << "pebblewick: " << options.script << ": " << requests.error << "\n";
            exitCode = 2;
            break;
        }
        for (const std::string& line : requests.printed) std::cout << line << std::endl;
        ++frame;
        const bool last = requests.quit || (frameLimit && frame >= *frameLimit) ||
                          (!options.headless && options.seconds && realElapsed >= *options.seconds);
        const bool draw =
            !options.headless || !requests.screenshots.empty() || (last && !options.screenshot.empty());
        session.Frame(dt, draw ? &renderer : nullptr);
        for (const std::string& path : requests.screenshots)
            if (!SaveShot(device, path)) exitCode = 1;
        if (last || pw::Application::quitRequested()) quit = true;
        if (!options.headless) {
            pacer.Configure(pw::Application::targetFrameRate(), device.displayRefreshRate(), false);
            realDelta = pacer.WaitForNextFrame();
            realElapsed += realDelta;
        }
    }
    if (!options.screenshot.empty() && !SaveShot(device, options.screenshot)) exitCode = 1;
    if (!options.headless) RememberWindow(device);
    session.Stop();  // the quit notification saves the game; then the online side and the preferences
    return exitCode;
}

}  // namespace

int RunGame(const Options& options) {
    InstallSignalHandlers();
    pw::DataDirLock lock;
    if (const std::optional<int> done = PrepareSave(options, lock)) return *done;

    std::vector<ScriptCommand> script;
    if (!options.script.empty()) {
        std::string error;
        if (!LoadScript(options.script, script, error)) {
            std::cerr << "pebblewick: " << options.script << ": " << error << "\n";
            return 2;
        }
    }
    ConfigureRun(options);
    pw::RenderDevice device;
    if (!OpenDevice(options, device)) return 1;
    pw::AudioSystem::Init();
    pw::ui::AttachRenderDevice(&device);
    const int exitCode = Play(options, std::move(script), device);
    pw::ui::AttachRenderDevice(nullptr);
    pw::AudioSystem::Shutdown();
    device.Close();
    return exitCode;
}

}  // namespace app
