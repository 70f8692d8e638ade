// The economy over time, model-based: seeded random sequences of play, suspends (no frames),
// focus changes, pauses, the exit prompt, overdrives, clock offsets back and forward, quits,
// crashes and restarts, on the real game controller, offline earnings, overdrive controller,
// exit prompt and save file. After every step:
//   - everything paid, the time played plus the time paid as offline earnings, fits in the wall
//     time that really passed (never paid twice); a clock set forward cannot be told from time
//     away, so the furthest the clock was ever set forward of the new game's is added (most
//     sequences only set it back and right again, which keeps the bound tight);
//   - nothing paid is negative, and offline earnings are paid at the rate without overdrive;
//   - a suspend with the game running is paid (less the first frame back, which is played).
// A few sequences run with the tests; PEBBLEWICK_SOAK_SEQUENCES=N runs N more (the long soak,
// see the README).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "balance/ExternalMultipliers.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/PanelLayouts.h"
#include "persistence/OverDriveModel.h"
#include "persistence/SaveTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/Clock.h"
#include "platform/ui/RectTransform.h"
#include "playfield/GameController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/OfflineEarnings.h"
#include "progression/OverDriveController.h"
#include "progression/ProgressionLayouts.h"

namespace game::testing {
namespace {

using Seconds = std::chrono::duration<double>;
using SysDuration = std::chrono::system_clock::duration;

SysDuration Sys(double seconds) {
    return std::chrono::duration_cast<SysDuration>(Seconds(seconds));
}

class EconomyOverTimeModel : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        engine.scenes().RegisterScene("Economy", [this](pw::Scene& s) { Build(s); });
    }
    void TearDown() override {
        engine.scenes().UnloadAll();
        OfflineEarnings::Uninstall();
        SaveFolderTest::TearDown();
    }

    // The parts of the game scene that count time, wired as the game wires them.
    void Build(pw::Scene& s) {
        auto* root = s.CreateGameObject("SafeArea");
        root->AddComponent<pw::RectTransform>();
        safeArea = &root->transform();
        controller = s.CreateGameObject("GameController")->AddComponent<GameController>();
        controller->safeArea = safeArea;
        OfflineEarnings::Install(safeArea);
        GameController::Hooks().showOfflinePrefab = [] { GeneralUpgradeController::ShowOfflinePrefab(); };
        auto* progression = s.CreateGameObject("Progression");
        progression->AddComponent<GeneralUpgradeController>()->welcomeBackPrefab = &WelcomeBackTemplate();
        overDrive = progression->AddComponent<OverDriveController>();
    }

    void Pass(double seconds) {
        real += Sys(seconds);
        pw::Clock::Freeze(real + Sys(offset));
        maxForward = std::max(maxForward, offset - baseOffset);
    }
    void Start() {
        if (!std::filesystem::exists(SavePath())) {
            // A new game: its clock is the baseline of everything it will be paid.
            startReal = real;
            baseOffset = offset;
            maxForward = 0;
        }
        engine.scenes().LoadScene("Economy");
        running = true;
        focused = true;
        paused = false;
        prompt = nullptr;
        pw::Time::setTimeScale(1.f);
    }
    void Stop(bool quit) {
        if (quit) engine.SendApplicationQuit();
        engine.scenes().UnloadAll();
        running = false;
        prompt = nullptr;
    }
    void Frame(double seconds) {
        Pass(seconds);
        engine.Frame(static_cast<float>(seconds));
    }

    // What the game has paid so far, in seconds of income: the time played, and the offline cash
    // (the only cash in this scene) over the cash a second of the grinders is worth.
    double Played() const { return SaveGameController::GetTotalTimePlayed(); }
    double PaidAway() const { return SaveGameController::GetCurrentCash() / cashPerSecond; }
    double Wall() const { return Seconds(real - startReal).count() + maxForward; }

    void RunSequence(std::uint64_t seed, int steps);

    pw::Engine engine;
    GameController* controller = nullptr;
    OverDriveController* overDrive = nullptr;
    AndroidBackButtonExitPrompt* prompt = nullptr;
    pw::Transform* safeArea = nullptr;
    std::chrono::system_clock::time_point real = std::chrono::sys_days{std::chrono::year{2026} / 6 / 1};
    std::chrono::system_clock::time_point startReal;
    double offset = 0;                      // the clock shows real + offset
    double baseOffset = 0, maxForward = 0;  // how far the clock was ever ahead of a new game's
    double cashPerSecond = 0;
    bool running = false, focused = false, paused = false;
};

void EconomyOverTimeModel::RunSequence(std::uint64_t seed, int steps) {
    std::mt19937_64 rng(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    offset = 0;
    pw::Clock::Freeze(real);
    // Set back, or right again; now and then set forward.
    auto newOffset = [&] { return chance(0.4) ? 0.0 : chance(0.1) ? uniform(0, 7200) : uniform(-7200, 0); };
    Start();
    // The rate of a new game's grinders, read before any overdrive could run.
    cashPerSecond =
        MaterialCalculations::CashValue() *
        std::min(OfflineEarnings::kMaxBlocksPerSecond,
                 GrinderCalculations::ToothDamage() / MaterialCalculations::LocalData().Level5Health);
    ASSERT_GT(cashPerSecond, 0);

    std::ostringstream trail;
    double pendingSuspend = 0;  // a suspend with the game running, to be paid by the next frames
    double awayBeforeSuspend = 0;
    for (int step = 0; step < steps; ++step) {
        const double paidBefore = PaidAway();
        const int action = std::uniform_int_distribution<int>(0, 11)(rng);
        if (!running && action != 11) {
            // Closed: time passes, maybe the clock changes, then the game starts again.
            Pass(chance(0.5) ? uniform(0, 30) : uniform(30, 20000));
            if (chance(0.3)) offset = newOffset();
            Pass(0);
            trail << step << ":start ";
            Start();
        } else {
            switch (action) {
                case 0:
                case 1:
                case 2: {  // play
                    const int frames = std::uniform_int_distribution<int>(1, 240)(rng);
                    trail << step << ":play" << frames << " ";
                    for (int i = 0; i < frames; ++i) Frame(chance(0.05) ? uniform(0.02, 1.5) : 1.0 / 60.0);
                    break;
                }
                case 3: {  // suspended: no frames
                    const double gap = chance(0.5) ? uniform(0.5, 10) : uniform(10, 14400);
                    trail << step << ":suspend" << static_cast<long long>(gap) << " ";
                    if (!paused && pendingSuspend == 0) {
                        awayBeforeSuspend =
                            Seconds(pw::Clock::Now() - SaveGameController::GetLastTimePlayed()).count();
                        pendingSuspend = gap;
                    } else {
                        pendingSuspend = -1;  // overlapping events: no claim about this one
                    }
                    Pass(gap);
                    break;
                }
                case 4:  // the clock moves
                    offset = newOffset();
                    trail << step << ":offset" << static_cast<long long>(offset) << " ";
                    Pass(0);
                    pendingSuspend = -1;
                    break;
                case 5:
                    focused = !focused;
                    trail << step << (focused ? ":focus " : ":unfocus ");
                    engine.SendApplicationFocus(focused);
                    break;
                case 6:
                    paused = !paused;
                    trail << step << (paused ? ":pause " : ":resume ");
                    engine.SendApplicationPause(paused);
                    paused = pw::Time::timeScale() == 0.f;
                    pendingSuspend = -1;
                    break;
                case 7:
                    if (prompt == nullptr || !prompt->isOpen()) {
                        trail << step << ":prompt ";
                        pw::GameObject* go =
                            engine.activeScene()->pool().TakeUnder(ExitPromptTemplate(), safeArea);
                        prompt = go->GetComponent<AndroidBackButtonExitPrompt>();
                    } else {
                        trail << step << ":keepPlaying ";
                        prompt->CloseWindow();
                    }
                    break;
                case 8:
                    trail << step << ":overdrive ";
                    overDrive->StartOverDrive();
                    break;
                case 9:
                    trail << step << ":quit ";
                    Stop(/*quit=*/true);
                    pendingSuspend = 0;
                    break;
                case 10:
                    trail << step << ":crash ";
                    Stop(/*quit=*/false);
                    pendingSuspend = 0;
                    break;
                case 11:
                    if (running) {
                        trail << step << ":restart ";
                        Stop(/*quit=*/true);
                        Pass(uniform(0, 5));
                        Start();
                    }
                    pendingSuspend = 0;
                    break;
            }
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " after " + trail.str());
        const double played = Played(), away = PaidAway(), wall = Wall();
        // Float play time and the two-decimal gems leave a little slack; a second paid twice does not fit in
        // it.
        ASSERT_LE(played + away, wall + 0.05) << "played " << played << " away " << away;
        ASSERT_GE(played, 0);
        ASSERT_GE(away, 0);
        const OfflinePayment& last = OfflineEarnings::LastPayment();
        ASSERT_GE(last.awaySeconds, 0);
        ASSERT_GE(last.cash, 0);
        ASSERT_GE(last.gems, 0);
        if (running) {
            const float cooldown = SaveGameController::GetOverDriveModel()->OverdriveCooldownTime;
            ASSERT_GE(cooldown, 0.f);
            ASSERT_LE(cooldown, OverDriveController::CurrentCooldownSeconds);
        }
        // A suspend longer than the frame gap that counts as away, with the clock not behind and
        // nothing else in between, is paid once frames run again: all but the first frame back.
        if (pendingSuspend > 0 && (action <= 2) && running && !paused) {
            const double due = pendingSuspend + std::max(awayBeforeSuspend, 0.0);
            if (awayBeforeSuspend >= 0 && pendingSuspend > GameController::kAbsenceAfterSeconds + 1.5 &&
                due < OfflineEarnings::kMaxOfflineSeconds) {
                ASSERT_GE(PaidAway() - paidBefore, pendingSuspend - 1.5 - 0.05) << "suspend not paid";
            }
            pendingSuspend = 0;
        } else if (action <= 2 && pendingSuspend != 0) {
            pendingSuspend = 0;
        }
    }
}

TEST_F(EconomyOverTimeModel, PaidTimeFitsInTheWallTimeAcrossSeededSequences) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        RunSequence(seed, 150);
        if (HasFatalFailure()) return;
        TearDown();
        SetUp();
    }
    if (const char* soak = std::getenv("PEBBLEWICK_SOAK_SEQUENCES")) {
        const long count = std::strtol(soak, nullptr, 10);
        const char* first = std::getenv("PEBBLEWICK_SOAK_FIRST_SEED");
        const std::uint64_t from = first ? std::strtoull(first, nullptr, 10) : 1000;
        for (long i = 0; i < count; ++i) {
            RunSequence(from + static_cast<std::uint64_t>(i), 400);
            if (HasFatalFailure()) return;
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
}  // namespace game::testing
