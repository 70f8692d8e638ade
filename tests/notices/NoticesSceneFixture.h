#pragma once
// A new game in a headless engine with the parts of the game scene that the notices need: the game
// controller (first, as in the game), the interface and the bonus, consent and reminder objects. The
// desktop is never reached: links are recorded, reminders go to a recording launcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interface/AskForReviewPrefab.h"
#include "interface/Header.h"
#include "interface/InterfaceLayout.h"
#include "interface/SettingsLayouts.h"
#include "interface/SettingsPrefab.h"
#include "notices/NoticesScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/services/Advertising.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/FindWidget.h"
#include "playfield/GameController.h"
#include "progression/ProgressionTestSupport.h"
#include "support/SceneInput.h"

namespace game::testing {

// Keeps each command line instead of running it, so tests can count the programs that would have
// been started.
class RecordingLauncher : public pw::ProcessLauncher {
public:
    int Run(const std::vector<std::string>& argv) override {
        calls.push_back(argv);
        return 0;
    }
    // Any program is reported as present, so the outcome does not depend on the tools installed on
    // the machine.
    bool Exists(const std::string&) override { return true; }
    // Compares the whole first argument, so a program started by its full path would not be
    // counted under its short name.
    int Count(std::string_view program) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const auto& argv) { return argv.at(0) == program; }));
    }
    std::vector<std::vector<std::string>> calls;
};

class NoticesSceneTest : public NewGameTest {
protected:
    static constexpr float kFrame = 1.f / 32.f;

    void SetUp() override {
        NewGameTest::SetUp();
        pw::LocalNotifications::SetLauncher(launcher);
        pw::LocalNotifications::SetHandOverEnabled(true);
        pw::UrlOpener::SetDryRun(true);
        engine.scenes().RegisterScene("NoticesTest", [this](pw::Scene& s) {
            scene = &s;
            pw::GameObject* root = s.CreateGameObject("GameController");
            controller = root->AddComponent<GameController>();
            refs = BuildInterface(s);
            controller->safeArea = refs.safeArea;
            controller->askForReviewPrefab = &AskForReviewTemplate();
            BuildNotices(s, refs);
        });
    }

    void TearDown() override {
        engine.scenes().UnloadAll();
        pw::LocalNotifications::SetHandOverEnabled(false);
        pw::LocalNotifications::SetLauncher(nullptr);
        pw::UrlOpener::SetDryRun(false);
        NewGameTest::TearDown();
    }

    // The game scene starts (again): the game controller loads the save from disk.
    void StartScene() {
        engine.scenes().LoadScene("NoticesTest");
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    bool Tap(std::string_view name) {
        const bool taken = pw::ui::TapWidget(engine, *scene, name);
        Frames(1);
        return taken;
    }
    void Key(pw::Key key) {
        pwtest::KeyDown(engine, key);
        Frames(1);
    }
    pw::GameObject* Find(std::string_view name) { return pwtest::FindObject(*scene, name); }
    template <class T>
    T* FindComponent(std::string_view name) {
        return pwtest::FindComponent<T>(*scene, name);
    }

    pw::Engine engine;
    pw::Scene* scene = nullptr;
    GameController* controller = nullptr;
    InterfaceRefs refs;
    // Shared with the notification service, so the test can still read the calls after handing the
    // launcher over.
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
};

}  // namespace game::testing
