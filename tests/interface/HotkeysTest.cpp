// The keyboard shortcuts of the game scene: what they open, what the help lists, and that they rest
// while a text field has the keyboard or the leave prompt is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/Footer.h"
#include "interface/HelpOverlay.h"
#include "interface/Hotkeys.h"
#include "interface/InterfaceSceneFixture.h"
#include "interface/PanelLayouts.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace game::testing {
namespace {

class HotkeysTest : public InterfaceSceneTest {
protected:
    void TearDown() override {
        if (AndroidBackButtonExitPrompt::IsOpen) Key(pw::Key::Back);
        pw::Application::setFullScreen(false);
        pw::AudioSystem::Mixer().ClearAll();
        InterfaceSceneTest::TearDown();
    }
    // A press and release of a shortcut key, then a frame.
    bool Press(char32_t c, bool ctrl = false) {
        const bool taken = pwtest::PressCharacter(engine, c, ctrl);
        Frames(1);
        return taken;
    }
    bool PressF(int n) {
        pw::KeyEvent e;
        e.function = n;
        const bool taken = engine.DispatchKey(e);
        Frames(1);
        return taken;
    }
    Hotkeys* Keys() { return refs.canvas->gameObject().GetComponent<Hotkeys>(); }
    HelpOverlay* Help() { return Keys()->help; }
    std::vector<std::string> HelpActions() {
        std::vector<std::string> out;
        for (int i = 0; i < Help()->shownRows(); ++i)
            out.push_back(Help()->rows[static_cast<size_t>(i)].action->text());
        return out;
    }
};

TEST_F(HotkeysTest, NumberKeysOpenAndCloseTheFooterScreens) {
    const std::pair<char32_t, const char*> screens[] = {
        {U'1', "UpgradeMaterialsPrefab"}, {U'2', "UpgradeGrindersPrefab"}, {U'3', "GeneralUpgradesPrefab"}};
    // Nothing is closed between passes: each key has to replace the screen opened before it, and
    // the third is still open afterwards.
    for (auto [key, panel] : screens) {
        SCOPED_TRACE(panel);
        EXPECT_TRUE(Press(key));
        EXPECT_NE(Find(panel), nullptr);
    }
    EXPECT_EQ(Find("UpgradeMaterialsPrefab"), nullptr) << "one screen at a time";
    Press(U'3');
    EXPECT_EQ(Find("GeneralUpgradesPrefab"), nullptr) << "its key closes it again";

    // A key held down opens once: the repeats do not flip the screen shut again.
    pw::KeyEvent held;
    held.character = U'1';
    engine.DispatchKey(held);
    // If repeats counted, the press and its five repeats would toggle the screen six times and
    // leave it closed.
    held.repeat = true;
    for (int i = 0; i < 5; ++i) engine.DispatchKey(held);
    Frames(1);
    EXPECT_NE(Find("UpgradeMaterialsPrefab"), nullptr);

    EXPECT_TRUE(Press(U'4'));
    EXPECT_NE(Find("Furnance"), nullptr) << "the furnace screen has its key";
    EXPECT_EQ(Find("UpgradeMaterialsPrefab"), nullptr) << "one screen at a time";
    EXPECT_FALSE(Press(U'q')) << "a key without a shortcut is not taken";
}

TEST_F(HotkeysTest, TheHelpListsWhatIsInTheGameAndStepsAsideForAShortcut) {
    EXPECT_TRUE(PressF(1));
    ASSERT_TRUE(Help()->IsOpen());
    const std::vector<std::string> listed = HelpActions();
    // No overdrive in this interface-only scene: its key is neither listed nor taken.
    EXPECT_EQ(listed, (std::vector<std::string>{"Material upgrades", "Grinder upgrades", "General upgrades",
                                                "Furnaces", "Settings", "Statistics", "Save now",
                                                "Sound on or off", "Full screen or window", "This help",
                                                "Close what is open, or leave"}));
    EXPECT_EQ(Help()->rows[0].keys->text(), "1");
    EXPECT_EQ(Help()->rows[9].keys->text(), "F1  /  ?");

    Key(pw::Key::Escape);  // the canvas presses the help's close cross
    Frames(1);
    EXPECT_FALSE(Help()->IsOpen());
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);

    Press(U'?');
    ASSERT_TRUE(Help()->IsOpen());
    Press(U'2');
    EXPECT_FALSE(Help()->IsOpen());
    EXPECT_NE(Find("UpgradeGrindersPrefab"), nullptr);

    // A screen that arrives later is listed and reached by its key with no change here.
    refs.footer->furnancePrefab = &GeneralUpgradesTemplate();
    Press(U'?');
    const std::vector<std::string> more = HelpActions();
    EXPECT_NE(std::find(more.begin(), more.end(), "Furnaces"), more.end());
    Press(U'f');
    EXPECT_NE(Find("GeneralUpgradesPrefab"), nullptr);
    refs.footer->furnancePrefab = nullptr;
}

TEST_F(HotkeysTest, NoShortcutFiresWhileATextFieldHasTheKeyboard) {
    pw::RectTransform* rt = pw::ui::CreateRect(*refs.canvas->safeArea(), "NameField");
    rt->Place({0.f, 0.f}, {20.f, 300.f}, {300.f, 60.f});
    auto* field = rt->gameObject().AddComponent<pw::InputField>();
    field->Select();
    // Without focus on the field, the keys below would act as shortcuts and the test would prove
    // nothing.
    ASSERT_EQ(refs.canvas->focused(), field);

    // Each character is sent as a key event and as text, as typing does; the field takes its
    // content from the text. All five are ASCII, so the cast to char loses nothing.
    for (char32_t c : {U'1', U'2', U'3', U'm', U'?'}) {
        pw::KeyEvent e;
        e.character = c;
        engine.DispatchKey(e);
        engine.DispatchText(std::string(1, static_cast<char>(c)).c_str());
        Frames(1);
    }
    // F1 and Ctrl+S bring no text with them, so they must neither act nor change the field's
    // content.
    PressF(1);
    Press(U's', true);
    EXPECT_EQ(field->text(), "123m?") << "the keys went into the field";
    EXPECT_EQ(Find("UpgradeMaterialsPrefab"), nullptr);
    EXPECT_EQ(Find("UpgradeGrindersPrefab"), nullptr);
    EXPECT_EQ(Find("GeneralUpgradesPrefab"), nullptr);
    EXPECT_FALSE(Help()->IsOpen());
    EXPECT_FALSE(hotkey_actions::IsMuted());

    refs.canvas->SetFocus(nullptr);
    EXPECT_TRUE(Press(U'1'));
    EXPECT_NE(Find("UpgradeMaterialsPrefab"), nullptr) << "back to shortcuts once the field lets go";
}

TEST_F(HotkeysTest, SaveMuteAndFullScreenAnswerAtOnce) {
    const auto path = SaveGameController::GetLocalSavePath();
    // Any older save is removed first, so the file found afterwards can only come from this key
    // press. Removing a file that does not exist is no error.
    std::filesystem::remove(path);
    EXPECT_TRUE(Press(U's', true));
    EXPECT_TRUE(std::filesystem::exists(path)) << "Ctrl+S wrote the save";
    EXPECT_TRUE(Press(U's')) << "S alone is the settings key";

    // A level other than 0 shows that unmuting restores the stored value and not just full volume.
    pw::AudioSystem::Mixer().SetFloat("MasterVolume", -6.f);
    Press(U'm');
    EXPECT_TRUE(hotkey_actions::IsMuted());
    Press(U'm');
    float master = 0.f;
    pw::AudioSystem::Mixer().GetFloat("MasterVolume", master);
    EXPECT_FLOAT_EQ(master, -6.f) << "unmuting brings back the level it had";

    PressF(11);
    EXPECT_TRUE(pw::Application::fullScreen());
    PressF(11);
    EXPECT_FALSE(pw::Application::fullScreen());
}

TEST_F(HotkeysTest, ShortcutsRestWhileTheLeavePromptIsUp) {
    // Back brings up the prompt even with nothing open, and the frames let it settle before the
    // shortcuts are tried.
    Key(pw::Key::Back);
    Frames(12);
    ASSERT_TRUE(AndroidBackButtonExitPrompt::IsOpen);
    // A false result means the key was not taken at all, beyond merely having no visible effect.
    EXPECT_FALSE(Press(U'1'));
    EXPECT_FALSE(PressF(1));
    EXPECT_EQ(Find("UpgradeMaterialsPrefab"), nullptr);
    EXPECT_FALSE(Help()->IsOpen());
}

}  // namespace
}  // namespace game::testing
