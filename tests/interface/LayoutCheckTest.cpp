// Every screen and panel of the game scene, opened the way a player opens it, at interface sizes
// 75 %, 100 % and 150 %, with text measured by the real fonts at small, reference and large window
// shapes, filled with the widest numbers the formats write: the widget-tree rules of LayoutCheck.h
// hold everywhere, and a broken rule names its widget.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/EventsController.h"
#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/InterfaceLayout.h"
#include "interface/LayoutCheck.h"
#include "interface/SettingsPrefab.h"
#include "interface/UnlockNotice.h"
#include "online/AccountScreens.h"
#include "online/OnlineLayouts.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/render/RenderDevice.h"
#include "platform/services/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRenderBridge.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "progression/OverDriveController.h"
#include "progression/UpgradeOptionPrefab.h"
#include "shell/GameScene.h"
#include "support/GameSceneFixture.h"
#include "support/SceneInput.h"

namespace game::testing {
namespace {

struct Shape {
    int width, height;
};
// The window shapes the text is measured at: the fonts are rasterised at the window's pixel size,
// so widths differ a little between a small landscape window and a large one. The canvas itself is
// letterboxed into every window, so the layout space depends only on the interface size.
constexpr Shape kShapes[] = {{400, 300}, {540, 960}, {1920, 1080}};
constexpr float kScales[] = {0.75f, 1.f, 1.5f};

struct Screen {
    const char* name;
    std::vector<const char*> taps;  // widgets tapped in turn from the bare field
};

class LayoutCheckTest : public GameSceneTest {
protected:
    LayoutCheckTest() : GameSceneTest(77) {}
    void SetUp() override {
        GameSceneTest::SetUp();
        pw::Clock::Freeze(std::chrono::sys_days{std::chrono::year{2026} / 6 / 1});
        for (const Shape& s : kShapes) {
            auto device = std::make_unique<pw::RenderDevice>();
            std::string error;
            ASSERT_TRUE(device->Open({.headless = true, .width = s.width, .height = s.height}, &error))
                << error;
            devices.push_back(std::move(device));
        }
        SettingsPrefab::Hooks().accountPanel = &AccountPanelTemplate();
        engine.scenes().LoadScene(GameController::GameScene);
        Run(1.f);
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "FinishConsentButton"));
        Run(0.5f);
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "TutorialNoButton"));
        Run(0.5f);
        // A late game: a full wallet and prices in the suffix form on every row.
        SaveGameController::AddToCash(8.8e52);
        SaveGameController::AddCurrentGems(8.8e40);
        Run(0.2f);
    }
    void TearDown() override {
        pw::Canvas::SetInterfaceScale(1.f);
        UpgradeOptionPrefab::Amount() = UpgradeOptionPrefab::BuyAmount::One;
        engine.scenes().UnloadAll();
        pw::ui::AttachRenderDevice(nullptr);
        devices.clear();
        GameSceneTest::TearDown();
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30.f); ++i) engine.Frame(1.f / 30.f);
    }

    // Closes every window with its close control, topmost first.
    void CloseAll() {
        for (int guard = 0; guard < 12; ++guard) {
            pw::Button* top = nullptr;
            for (pw::Canvas* c : pw::Canvas::All())
                if (pw::Button* b = c->TopmostCancelButton()) top = b;
            if (!top) return;
            top->onClick.Invoke();
            Run(0.4f);
        }
    }

    // The faults of the screen as it stands, for every window shape.
    std::vector<std::string> Check(const std::string& where) {
        std::vector<std::string> found;
        for (size_t i = 0; i < devices.size(); ++i) {
            pw::ui::AttachRenderDevice(devices[i].get());
            WidenNumbers(Scene());
            for (const LayoutFault& f : CheckLayout(Scene()))
                found.push_back(where + " " + std::to_string(kShapes[i].width) + "x" +
                                std::to_string(kShapes[i].height) + " [" + f.rule + "] " + f.widget + ": " +
                                f.detail);
            engine.Frame(0.f);  // the labels take their own texts back
        }
        return found;
    }

    std::vector<std::unique_ptr<pw::RenderDevice>> devices;
};

TEST_F(LayoutCheckTest, EveryScreenHoldsAtEverySizeWithTheWidestNumbers) {
    const std::vector<Screen> screens = {
        {"field", {}},
        {"materials", {"MaterialButton"}},
        {"grinders", {"GrinderButton"}},
        {"materials, ten at a time", {"MaterialButton", "BuyTenButton"}},
        {"grinders, as many as paid", {"GrinderButton", "BuyMaxButton"}},
        {"upgrades", {"GeneralUpgradesButton"}},
        {"upgrades, ten at a time", {"GeneralUpgradesButton", "BuyTenButton"}},
        {"upgrades, as many as paid", {"GeneralUpgradesButton", "BuyMaxButton"}},
        {"furnaces", {"FurnanceButton"}},
        {"bonus", {"WatchAdButton"}},
        {"settings", {"SettingsButton"}},
        {"achievements", {"SettingsButton", "AchievementsButton"}},
        {"statistics", {"SettingsButton", "StatisticsButton"}},
        {"account", {"SettingsButton", "AccountButton"}},
    };
    std::vector<std::string> faults;
    for (float scale : kScales) {
        pw::Canvas::SetInterfaceScale(scale);
        Run(0.2f);
        const std::string size = std::to_string(static_cast<int>(scale * 100.f + 0.5f)) + "%";
        for (const Screen& screen : screens) {
            CloseAll();
            UpgradeOptionPrefab::Amount() = UpgradeOptionPrefab::BuyAmount::One;
            bool opened = true;
            for (const char* tap : screen.taps) {
                if (!pw::ui::TapWidget(engine, Scene(), tap)) {
                    faults.push_back(std::string(screen.name) + " " + size + ": cannot tap " + tap);
                    opened = false;
                    break;
                }
                Run(0.5f);
            }
            if (!opened) continue;
            for (std::string& f : Check(std::string(screen.name) + " " + size))
                faults.push_back(std::move(f));
        }
        CloseAll();
        // The overdrive running (its bar and seconds left), then cooling down (the time to the next).
        OverDriveController* od = OverDriveController::Instance;
        if (!od) {
            faults.push_back("no overdrive controller");
        } else {
            SaveGameController::GetOverDriveModel()->OverdriveCooldownTime = 0.f;
            Run(0.2f);
            if (!pw::ui::TapWidget(engine, Scene(), "OverDriveButton"))
                faults.push_back("overdrive " + size + ": cannot tap OverDriveButton");
            Run(0.2f);
            if (!od->IsOverDriveRunning()) faults.push_back("overdrive " + size + ": did not start");
            for (std::string& f : Check("overdrive running " + size)) faults.push_back(std::move(f));
            od->EndOverDrive();
            SaveGameController::GetOverDriveModel()->OverdriveCooldownTime = 3599.f;  // "0:59:59"
            Run(0.2f);
            for (std::string& f : Check("overdrive cooldown " + size)) faults.push_back(std::move(f));
            SaveGameController::GetOverDriveModel()->OverdriveCooldownTime = 0.f;
            Run(0.2f);
        }
        // The note after a bought material, with both its buttons.
        EventsController::FireMaterialElementPurchased();
        MaterialController::SetElement(ElementType::Sodium);
        Run(0.2f);
        if (!UnlockNotice::Instance || !UnlockNotice::Instance->IsShown())
            faults.push_back("unlock notice " + size + ": not shown");
        else if (UnlockNotice::Instance->clearField)
            UnlockNotice::Instance->clearField->gameObject().SetActive(true);
        for (std::string& f : Check("unlock notice " + size)) faults.push_back(std::move(f));
        MaterialController::SetElement(ElementType::Graphite);
        CloseAll();
        // The exit prompt of the back button.
        pwtest::KeyDown(engine, pw::Key::Escape);
        Run(0.5f);
        if (!AndroidBackButtonExitPrompt::IsOpen) faults.push_back("exit prompt " + size + ": did not open");
        for (std::string& f : Check("exit prompt " + size)) faults.push_back(std::move(f));
        CloseAll();
    }
    std::string all;
    for (const std::string& f : faults) all += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
}  // namespace game::testing
