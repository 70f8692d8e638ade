// Desktop conventions of the game scene: Escape closes what is open before it asks to leave, while the
// system back button keeps asking to leave; the mouse wheel scrolls the lists.
#include <gtest/gtest.h>

#include <string_view>

#include "balance/ElementHelper.h"
#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/ElementDropdown.h"
#include "interface/InterfaceSceneFixture.h"
#include "interface/UpgradeMaterialsPrefab.h"
#include "platform/engine/Time.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"

namespace game::testing {
namespace {

// Feeds key presses, taps and wheel turns into the game scene and checks what is open or how far a
// list has moved. Hit and Wheel each dispatch an event and then run the frames the scene needs to
// react, so the checks read a settled state. The steps inside a test build on each other: each one
// starts from the panels the previous step left open, so their order matters. The prompt's IsOpen
// flag is static and can outlive a test, so it is cleared during teardown.
class DesktopInputTest : public InterfaceSceneTest {
protected:
    void TearDown() override {
        // Leave no prompt open for the next test.
        if (AndroidBackButtonExitPrompt::IsOpen) Key(pw::Key::Back);
        // Comes last, so the Back press above still reaches the scene before the base fixture
        // cleans up.
        InterfaceSceneTest::TearDown();
    }
    void Hit(pw::Key key) {
        Key(key);
        Frames(12);  // past the window transitions
    }
    // Returns whether anything took the event. Negative notches move down a list, positive ones
    // back up towards its start.
    bool Wheel(pw::Vec2 at, float notches) {
        pw::WheelEvent e;
        e.screen = at;
        e.notches = notches;
        const bool taken = engine.DispatchWheel(e);
        Frames(1);
        return taken;
    }
    // Wheel uses this canvas position as a screen position, so the two spaces must coincide in the
    // test scene.
    pw::Vec2 Centre(std::string_view name) { return pw::ui::FindWidget(*scene, name).canvasCenter; }
};

TEST_F(DesktopInputTest, EscapeClosesTheOpenPanelFirstAndAsksToLeaveOnlyWhenNothingIsOpen) {
    struct Case {
        std::string_view button, panel;
    };
    // Both names are looked up in the scene exactly as written, the spelling "Furnance" included,
    // so a rename there must be repeated here.
    const Case panels[] = {{"MaterialButton", "UpgradeMaterialsPrefab"},
                           {"GrinderButton", "UpgradeGrindersPrefab"},
                           {"GeneralUpgradesButton", "GeneralUpgradesPrefab"},
                           {"FurnanceButton", "Furnance"},
                           {"SettingsButton", "SettingsPrefab"}};
    // Each pass relies on the Escape of the one before having closed its panel.
    for (const Case& c : panels) {
        ASSERT_TRUE(Tap(c.button));
        ASSERT_NE(Find(c.panel), nullptr) << c.panel;
        Hit(pw::Key::Escape);
        EXPECT_EQ(Find(c.panel), nullptr) << c.panel << " closed by Escape";
        EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen) << c.panel << ": no prompt yet";
    }

    // An open element list closes before its panel.
    ASSERT_TRUE(Tap("MaterialButton"));
    ASSERT_TRUE(Tap("MaterialElementDropdown"));
    auto* panel = FindComponent<UpgradeMaterialsPrefab>("UpgradeMaterialsPrefab");
    ASSERT_TRUE(panel->elementDropdown->dropdown->IsExpanded());
    // The first Escape only collapses the list and the second closes the panel, so one press never
    // does both.
    Hit(pw::Key::Escape);
    EXPECT_FALSE(panel->elementDropdown->dropdown->IsExpanded());
    EXPECT_NE(Find("UpgradeMaterialsPrefab"), nullptr);
    Hit(pw::Key::Escape);
    EXPECT_EQ(Find("UpgradeMaterialsPrefab"), nullptr);

    // Nothing open: Escape asks to leave, and again keeps playing.
    Hit(pw::Key::Escape);
    EXPECT_TRUE(AndroidBackButtonExitPrompt::IsOpen);
    Hit(pw::Key::Escape);
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);
    Hit(pw::Key::Escape);
    EXPECT_TRUE(AndroidBackButtonExitPrompt::IsOpen)
        << "at once again, while the last prompt waits for the pool";
    Hit(pw::Key::Escape);
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);
    // Opening and dismissing the prompt twice must not count as a request to quit.
    EXPECT_FALSE(pw::Application::quitRequested());
}

TEST_F(DesktopInputTest, TheSystemBackButtonAsksToLeaveWhateverIsOpen) {
    ASSERT_TRUE(Tap("GeneralUpgradesButton"));
    Hit(pw::Key::Back);
    EXPECT_TRUE(AndroidBackButtonExitPrompt::IsOpen);
    EXPECT_NE(Find("GeneralUpgradesPrefab"), nullptr) << "the panel stays under the prompt";
    Hit(pw::Key::Back);
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);
    EXPECT_NE(Find("GeneralUpgradesPrefab"), nullptr);
    // With the prompt gone, the same panel takes Escape as usual and no new prompt appears.
    Hit(pw::Key::Escape);
    EXPECT_EQ(Find("GeneralUpgradesPrefab"), nullptr);
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);
}

TEST_F(DesktopInputTest, TheWheelScrollsTheGeneralUpgradesAndTheElementList) {
    ASSERT_TRUE(Tap("GeneralUpgradesButton"));
    auto* list = FindComponent<pw::ScrollList>("GeneralUpgradeList");
    ASSERT_NE(list, nullptr);
    // More than two steps of range keep the two-notch turn below clear of the bottom limit, so its
    // exact distance can be checked.
    ASSERT_GT(list->maxScroll(), 2.f * list->wheelStep) << "the rows overflow the panel";
    // Taken once, before any scrolling: the row moves away later, but the point stays over the
    // list.
    const pw::Vec2 over = Centre("BombChanceOption");  // on a row, inside the list

    EXPECT_TRUE(Wheel(over, -2.f));
    EXPECT_FLOAT_EQ(list->scroll(), 2.f * list->wheelStep) << "turning down moves down the list";
    EXPECT_TRUE(Wheel(over, 0.5f));  // a touchpad's half step
    EXPECT_FLOAT_EQ(list->scroll(), 1.5f * list->wheelStep);
    // From 1.5 steps, ten notches up would give -8.5 steps, which is clamped to 0.
    Wheel(over, 10.f);
    EXPECT_FLOAT_EQ(list->scroll(), 0.f) << "stops at the top";
    Wheel(over, -100.f);
    EXPECT_FLOAT_EQ(list->scroll(), list->maxScroll()) << "stops at the bottom";
    Wheel(Centre("Footer"), 3.f);  // not over the list
    EXPECT_FLOAT_EQ(list->scroll(), list->maxScroll());
    ASSERT_TRUE(Tap("CloseGeneralUpgradesButton"));

    // Every element owned: the selector's list is longer than it shows.
    for (ElementType e : ElementHelper::GetElementsInOrder()) Record().MaterialData[e].Unlocked = true;
    // The selector builds its list when it is enabled, so the unlocks above have to come before
    // the panel opens.
    ASSERT_TRUE(Tap("MaterialButton"));
    ASSERT_TRUE(Tap("MaterialElementDropdown"));
    pw::Dropdown* dropdown =
        FindComponent<UpgradeMaterialsPrefab>("UpgradeMaterialsPrefab")->elementDropdown->dropdown;
    ASSERT_TRUE(dropdown->IsExpanded());
    const float start = dropdown->listScroll();
    ASSERT_GT(start, 0.f) << "opened at the selected element, the last of the list";
    const pw::Vec2 onList = dropdown->ListRect().center();
    EXPECT_TRUE(Wheel(onList, 2.f));
    EXPECT_FLOAT_EQ(dropdown->listScroll(), start - 2.f * dropdown->RowHeight()) << "a row a notch";
    EXPECT_TRUE(dropdown->IsExpanded()) << "scrolling chooses nothing";
    // Two rows up and one down again leave the list one row above where it started.
    Wheel(onList, -1.f);
    EXPECT_FLOAT_EQ(dropdown->listScroll(), start - dropdown->RowHeight());
}

}  // namespace
}  // namespace game::testing
