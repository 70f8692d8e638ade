// The main panels of the game scene: pooled panels that attach their handlers when shown and remove
// them when hidden, the buy panel of a locked element, the grinder completion reward, the header's
// overdrive and bonus gauges, and the exit prompt of the back button.
#include <gtest/gtest.h>

#include <filesystem>

#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/ElementDropdown.h"
#include "interface/Header.h"
#include "interface/InterfaceSceneFixture.h"
#include "interface/PanelLayouts.h"
#include "interface/UnlockNotice.h"
#include "interface/UpgradeGrindersPrefab.h"
#include "interface/UpgradeMaterialsPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "progression/MaterialCashValueOptionPrefab.h"
#include "progression/UpgradeOptionPrefab.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

// Opens and closes the game's panels by tapping named widgets and compares what the panel objects
// show with what ends up in the save record. A tap runs one frame, so the results of a click can
// be read straight after it, while state that a test writes directly into the wallet or a hook
// needs a frame of its own before the widgets show it. Closed panels are looked at through
// pointers taken while they were open, because the scene's pool keeps the object alive.
// `Header::Hooks()` and `AndroidBackButtonExitPrompt::IsOpen` are static, so they are shared by
// whatever header or prompt exists at the time.
class MainPanelsTest : public InterfaceSceneTest {
protected:
    UpgradeMaterialsPrefab* OpenMaterials() {
        // EXPECT is used because gtest's ASSERT macros return void and cannot stand in a function
        // with a result; callers assert on the returned pointer, which is null when the panel was
        // not found.
        EXPECT_TRUE(Tap("MaterialButton"));
        return FindComponent<UpgradeMaterialsPrefab>("UpgradeMaterialsPrefab");
    }
    UpgradeGrindersPrefab* OpenGrinders() {
        EXPECT_TRUE(Tap("GrinderButton"));
        return FindComponent<UpgradeGrindersPrefab>("UpgradeGrindersPrefab");
    }
    // Hands out a reference into the live record, so assignments through it change the save the
    // panel reads.
    static GrinderSaveData& Graphite() { return Record().GrinderData[ElementType::Graphite]; }
    // With `damage` true the tooth damage stays one level short, so a single purchase completes
    // the grinder; with false all three upgrades are at their maximum.
    static void MaxGraphiteGrinderBut(bool damage) {
        Graphite().CurrentTeethCountLevel = GrinderCalculations::MaxToothLevel();
        Graphite().SpinLevel = GrinderCalculations::MaxSpinLevel();
        Graphite().CurrentTeethDamageLevel =
            GrinderCalculations::MaxToothDamageLevel() - (damage ? 1.f : 0.f);
    }
};

TEST_F(MainPanelsTest, APanelHoldsItsHandlersOnlyWhileShownSoAReusedOneStartsClean) {
    // The event is static and may already have listeners from elsewhere in the interface, so the
    // panel's share is measured against this baseline.
    const size_t elementListeners = EventsController::MaterialElementChangedListenerCount();
    UpgradeMaterialsPrefab* panel = OpenMaterials();
    ASSERT_NE(panel, nullptr);
    const int id = panel->gameObject().GetInstanceID();
    // Counts in the order: element event, close button, dropdown, upgrade button. It goes on
    // reading `panel` after closing, which works because the object is pooled, not destroyed.
    auto counts = [&] {
        return std::vector<size_t>{
            EventsController::MaterialElementChangedListenerCount() - elementListeners,
            panel->closeButton->onClick.listenerCount(),
            panel->elementDropdown->dropdown->onValueChanged.listenerCount(),
            panel->materialCashValueOptionPrefab->upgradeButton->onClick.listenerCount()};
    };
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 1}));

    // Leave the buy panel of a locked element up, then close.
    panel->elementDropdown->dropdown->SetValue(0);  // Sodium, locked
    ASSERT_TRUE(panel->IsBuyPanelShown());
    ASSERT_TRUE(Tap("CloseMaterialPanelButton"));
    // The panel is back in the pool by the end of the tap's own frame, unlike the exit prompt,
    // which waits for a return delay.
    EXPECT_TRUE(scene->pool().IsInPool(&panel->gameObject()));
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0, 0}));
    // Counted apart from the four above: the buy panel was up at closing, so a handler attached
    // for it has to be gone as well.
    EXPECT_EQ(panel->buyPanelButton->onClick.listenerCount(), 0u);

    UpgradeMaterialsPrefab* again = OpenMaterials();
    // The pool hands back the same object, so a handler left over from the first showing would run
    // beside the new one and make one click act twice.
    ASSERT_EQ(again, panel);
    EXPECT_EQ(again->gameObject().GetInstanceID(), id);
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 1})) << "reattached once, not twice";
    // The panel was closed with Sodium in its dropdown; opening takes the element from the saved
    // selection again, which is still Graphite because nothing was bought.
    EXPECT_FALSE(again->IsBuyPanelShown());
    EXPECT_EQ(again->elementDropdown->GetSelectedElement(), ElementType::Graphite);
}

TEST_F(MainPanelsTest, TheBuyAmountSwitchBuysTenWholeOrNothingAndMaxWhatTheWalletPays) {
    ASSERT_NE(OpenMaterials(), nullptr);
    MaterialSaveData& graphite = Record().MaterialData[ElementType::Graphite];
    const double c = MaterialCalculations::CostPerLevel();  // the price of level L + 1 is c * (L + 1)
    auto priceOfLevels = [c](int from, int n) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k) sum += c * (from + k + 1);
        return sum;
    };
    auto price = [&] {
        return Find("BuySpawnTimeButton")
            ->transform()
            .Find("Price")
            ->gameObject()
            .GetComponent<pw::Label>()
            ->text();
    };
    const int max = static_cast<int>(MaterialCalculations::MaxSpawnTimeLevel());  // 9 for Graphite
    ASSERT_TRUE(Tap("BuyTenButton"));
    EXPECT_EQ(UpgradeOptionPrefab::Amount(), UpgradeOptionPrefab::BuyAmount::Ten);

    struct Case {
        UpgradeOptionPrefab::BuyAmount amount;
        double wallet;
        float levelAfter;
    };
    const Case cases[] = {
        // Ten, or what is left of the levels when fewer: paid whole ...
        {UpgradeOptionPrefab::BuyAmount::Ten, priceOfLevels(0, max) * 0.99, 0.f},  // ... or not at all
        {UpgradeOptionPrefab::BuyAmount::Ten, priceOfLevels(0, max) * 1.001, static_cast<float>(max)},
        // Max: as many as the wallet pays, here two and a bit.
        {UpgradeOptionPrefab::BuyAmount::Max, priceOfLevels(0, 2) + 0.5 * c, 2.f},
    };
    for (const Case& k : cases) {
        graphite.SpawnTimeLevel = 0.f;
        UpgradeOptionPrefab::Amount() = k.amount;
        SaveGameController::AdjustCurrentCash(k.wallet - SaveGameController::GetCurrentCash());
        Frames(2);
        if (k.amount == UpgradeOptionPrefab::BuyAmount::Ten) {
            EXPECT_EQ(price(), "\xC3\x97" + std::to_string(max) + " " +
                                   std::string(TextController::GetCurrentCash(priceOfLevels(0, max))));
        }
        Tap("BuySpawnTimeButton");
        EXPECT_EQ(graphite.SpawnTimeLevel, k.levelAfter) << "wallet " << k.wallet;
    }
    UpgradeOptionPrefab::Amount() = UpgradeOptionPrefab::BuyAmount::One;
}

TEST_F(MainPanelsTest, ALockedElementsBuyPanelSaysWhatItWouldDoWithTodaysLevels) {
    UpgradeMaterialsPrefab* materials = OpenMaterials();
    ASSERT_NE(materials, nullptr);
    materials->elementDropdown->dropdown->SetValue(0);  // Sodium, locked
    Frames(1);
    ASSERT_NE(materials->buyElementPreview, nullptr);
    EXPECT_EQ(materials->buyElementPreview->text(),
              UnlockNotice::MaterialText(ElementType::Graphite, ElementType::Sodium, 0.0, "now"));
    EXPECT_NE(materials->buyElementPreview->text().find("Block health"), std::string::npos);
    ASSERT_TRUE(Tap("CloseMaterialPanelButton"));

    UpgradeGrindersPrefab* grinders = OpenGrinders();
    ASSERT_NE(grinders, nullptr);
    grinders->elementDropdown->dropdown->SetValue(0);
    Frames(1);
    const ElementType candidate = grinders->selectedElement;
    ASSERT_NE(candidate, ElementType::Graphite);
    // New teeth start at level 0: today's damage per level in the candidate's proportion.
    const double expected = GrinderCalculations::ToothDamagePerLevel() *
                            GrinderData::GetMaterialData(candidate)->DamagePerLevel /
                            GrinderData::GetMaterialData(ElementType::Graphite)->DamagePerLevel;
    EXPECT_EQ(grinders->buyElementPreview->text(),
              UnlockNotice::TeethText(GrinderCalculations::ToothDamage(), expected, "now"));
}

TEST_F(MainPanelsTest, ALockedElementIsSoldThroughTheBuyPanelAndThenSelected) {
    UpgradeMaterialsPrefab* panel = OpenMaterials();
    ASSERT_NE(panel, nullptr);
    const double cost = MaterialData::GetMaterialData(ElementType::Sodium)->UnlockCost;
    SetWallet(cost - 1, 0);
    panel->elementDropdown->dropdown->SetValue(0);
    Frames(1);
    ASSERT_TRUE(panel->IsBuyPanelShown());
    EXPECT_EQ(panel->buyElementCost->text(), TextController::GetCurrentCash(cost));
    EXPECT_EQ(panel->materialHealth->text(), "");
    EXPECT_FALSE(panel->selectElementButton->interactable()) << "too little cash";
    Tap("BuyMaterialElementButton");
    EXPECT_FALSE(Record().MaterialData[ElementType::Sodium].Unlocked);
    EXPECT_TRUE(panel->IsBuyPanelShown());

    SetWallet(cost, 0);
    Frames(1);
    EXPECT_TRUE(panel->selectElementButton->interactable());
    ASSERT_TRUE(Tap("BuyMaterialElementButton"));
    EXPECT_TRUE(Record().MaterialData[ElementType::Sodium].Unlocked);
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 0.0);
    EXPECT_EQ(SaveGameController::GetSelectedMaterialType(), ElementType::Sodium);
    EXPECT_FALSE(panel->IsBuyPanelShown());
    EXPECT_NE(panel->materialHealth->text(), "");
    EXPECT_EQ(refs.header->materialGrinded->text(), "Sodium") << "the header follows the selection";

    // The list now reaches the next element (Lithium, Sodium, Graphite); choosing an unlocked
    // element selects it at once.
    const auto& listed = panel->elementDropdown->GetCurrentElements();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(panel->elementDropdown->GetSelectedElement(), ElementType::Sodium);
    panel->elementDropdown->dropdown->SetValue(2);  // Graphite
    EXPECT_EQ(SaveGameController::GetSelectedMaterialType(), ElementType::Graphite);
    EXPECT_FALSE(panel->IsBuyPanelShown());
}

TEST_F(MainPanelsTest, OneWorkPanelAtATimeAndItsButtonClosesIt) {
    ASSERT_TRUE(Tap("MaterialButton"));
    ASSERT_NE(Find("UpgradeMaterialsPrefab"), nullptr);
    ASSERT_TRUE(Tap("GrinderButton"));
    // A pooled panel is no longer found by name, so null means closed. Opening the grinder panel
    // has closed this one without its own close button being touched.
    EXPECT_EQ(Find("UpgradeMaterialsPrefab"), nullptr);
    ASSERT_NE(Find("UpgradeGrindersPrefab"), nullptr);
    // The same button toggles: it opened the panel above and closes it here.
    ASSERT_TRUE(Tap("GrinderButton"));
    EXPECT_EQ(Find("UpgradeGrindersPrefab"), nullptr);
    ASSERT_TRUE(Tap("GeneralUpgradesButton"));
    ASSERT_NE(Find("GeneralUpgradesPrefab"), nullptr);
    ASSERT_TRUE(Tap("CloseGeneralUpgradesButton"));
    EXPECT_EQ(Find("GeneralUpgradesPrefab"), nullptr);
}

TEST_F(MainPanelsTest, TheCompletionRewardIsPaidOnceWhenTheLastUpgradeIsBought) {
    // The levels are written before the panel opens and leave one purchase to go, so opening it
    // does not pay the reward yet.
    MaxGraphiteGrinderBut(true);
    SetWallet(1e9, 0);
    UpgradeGrindersPrefab* panel = OpenGrinders();
    ASSERT_NE(panel, nullptr);
    const double reward = GrinderCalculations::GrinderCompletionReward();
    // With a reward of zero the gem checks below would pass without any payment.
    ASSERT_GT(reward, 0.0);
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 0.0);
    EXPECT_FALSE(panel->gemRewardCompletePanel->activeSelf());
    EXPECT_EQ(panel->gemReward->text(),
              TextController::GetCurrentGem(GrinderCalculations::GrinderCompletionReward()));

    ASSERT_TRUE(Tap("BuyDamageButton"));
    // The wallet held no gems, so the balance equals the reward if it was paid exactly once.
    EXPECT_EQ(SaveGameController::GetCurrentGems(), reward);
    EXPECT_TRUE(Graphite().GemCompletedRewardGiven);
    EXPECT_TRUE(panel->gemRewardCompletePanel->activeSelf());

    Tap("BuyDamageButton");  // maxed: nothing more to buy or to pay
    ASSERT_TRUE(Tap("CloseGrinderPanelButton"));
    // Reopening meets a complete grinder, the very state that pays a due reward on opening; with
    // `GemCompletedRewardGiven` set, the balance stays at one reward.
    panel = OpenGrinders();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(SaveGameController::GetCurrentGems(), reward);
    EXPECT_TRUE(panel->gemRewardCompletePanel->activeSelf());
}

TEST_F(MainPanelsTest, OpeningTheGrinderPanelPaysADueRewardAtOnce) {
    // The levels go straight to their maximum without a purchase, so opening the panel is the only
    // step that can pay here.
    MaxGraphiteGrinderBut(false);
    UpgradeGrindersPrefab* panel = OpenGrinders();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(SaveGameController::GetCurrentGems(), GrinderCalculations::GrinderCompletionReward());
    EXPECT_TRUE(panel->gemRewardCompletePanel->activeSelf());
}

TEST_F(MainPanelsTest, HeaderShowsTheWalletAndHidesButtonsWithoutTheirPanels) {
    SaveGameController::AddToCash(12.5);
    Frames(1);
    EXPECT_EQ(refs.header->currentCash->text(), TextController::GetCurrentCash());
    EXPECT_EQ(refs.header->materialGrinded->text(), "Graphite");
    // The bonus button's panel comes with the notices, which this scene leaves out.
    for (const char* hidden : {"OverDriveButton", "OverDriveBar", "WatchAdButton"})
        EXPECT_EQ(Find(hidden), nullptr) << hidden;
    for (const char* shown :
         {"MaterialButton", "GrinderButton", "GeneralUpgradesButton", "FurnanceButton", "SettingsButton"})
        EXPECT_NE(Find(shown), nullptr) << shown;
}

TEST_F(MainPanelsTest, OverDriveButtonStartsAFullBarAndTheEndHidesIt) {
    int started = 0;
    float running = 30.f;
    Header::Hooks().startOverDrive = [&] { ++started; };
    // The lambda reads `running` by reference, so a later assignment changes the time the header
    // sees.
    Header::Hooks().overDriveRunningTime = [&] { return running; };
    EventsController::FireOverDriveReady();
    ASSERT_TRUE(Tap("OverDriveButton"));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Find("OverDriveButton"), nullptr);
    pw::Slider* bar = refs.header->overDriveActiveTimeRemaining;
    ASSERT_NE(Find("OverDriveBar"), nullptr);
    // The remaining time at the start becomes the bar's maximum, so 30 of 30 is a full bar; at 12
    // the value follows on the next frame.
    EXPECT_EQ(bar->maxValue(), 30.f);
    EXPECT_EQ(bar->value(), 30.f);
    running = 12.f;
    Frames(1);
    EXPECT_EQ(bar->value(), 12.f);
    EventsController::FireOverDriveEnded();
    EXPECT_EQ(Find("OverDriveBar"), nullptr);
    // The hooks refer to this test's local variables and are static, so they are emptied before
    // those variables go away.
    Header::Hooks() = {};
}

TEST_F(MainPanelsTest, GemGaugeShowsNothingOutsideHalfACircleWhileDamageGaugeIsUnclamped) {
    struct Case {
        float gem, gemShown, damage;
    };
    for (const Case c : {Case{0.25f, 0.25f, 0.25f}, Case{0.5f, 0.5f, 0.7f}, Case{0.51f, 0.f, -0.1f},
                         Case{-0.01f, 0.f, 0.f}}) {
        // Both hooks capture this pass's `c` by reference; the next pass replaces them before it
        // runs a frame.
        Header::Hooks().gemCircleFill = [&] { return c.gem; };
        Header::Hooks().damageCircleFill = [&] { return c.damage; };
        Frames(1);
        EXPECT_EQ(refs.header->gemTimeAlloc, c.gemShown) << c.gem;
        EXPECT_EQ(refs.header->gemAdTimeRemaining->fillAmount, c.gemShown) << c.gem;
        EXPECT_EQ(refs.header->damageAdTimeRemaining->fillAmount, c.damage) << c.damage;
    }
    Header::Hooks() = {};
}

TEST_F(MainPanelsTest, BackButtonPromptSavesOnOpeningAndGoesBackToThePoolAfterClosing) {
    // No save exists yet, so the file found after the key press was written by opening the prompt.
    ASSERT_FALSE(std::filesystem::exists(SavePath()));
    Key(pw::Key::Back);
    Frames(1);
    EXPECT_TRUE(AndroidBackButtonExitPrompt::IsOpen);
    EXPECT_TRUE(std::filesystem::exists(SavePath())) << "saved when the prompt opened";
    pw::GameObject* prompt = Find("AndroidBackButtonExitPrompt");
    ASSERT_NE(prompt, nullptr);

    ASSERT_TRUE(Tap("CloseExitPromptButton"));
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);
    EXPECT_FALSE(scene->pool().IsInPool(prompt)) << "kept while its window closes";
    // Converts the delay to frames of 1/32 s; a delay of one second would give 32 + 2 = 34. The
    // two extra frames make up for the fraction the cast cuts off and for the frame on which the
    // delay runs out.
    Frames(static_cast<int>(AndroidBackButtonExitPrompt::kReturnDelay / kFrame) + 2);
    EXPECT_TRUE(scene->pool().IsInPool(prompt));

    Key(pw::Key::Escape);
    // Keys act inside the dispatch, so the flag is read without running a frame.
    EXPECT_TRUE(AndroidBackButtonExitPrompt::IsOpen);
    Key(pw::Key::Escape);  // the key closes an open prompt
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);
    EXPECT_FALSE(pw::Application::quitRequested());
}

TEST_F(MainPanelsTest, APromptReopenedWhileTheOldOneClosesKeepsItsOwnOpenFlag) {
    const pw::PoolTemplate& tmpl = ExitPromptTemplate();
    const int returnFrames = static_cast<int>(AndroidBackButtonExitPrompt::kReturnDelay / kFrame) + 2;
    Key(pw::Key::Back);
    Frames(2);
    ASSERT_TRUE(Tap("CloseExitPromptButton"));
    // Ten frames are 10/32 s, about 0.31 s, which is less than the return delay.
    Frames(10);  // the first prompt's window has closed; its return to the pool is still due
    Key(pw::Key::Back);
    Frames(1);
    ASSERT_TRUE(AndroidBackButtonExitPrompt::IsOpen);
    // The pool cannot reuse the first prompt, since it is still taken, so it supplies a second
    // object from the same template.
    EXPECT_EQ(scene->pool().CountTaken(tmpl), 2) << "a second prompt while the first waits for the pool";

    // Both prompts share the static `IsOpen`, so the first one's late return must not clear it
    // while the second is showing.
    Frames(returnFrames);  // the first prompt goes back to the pool
    EXPECT_EQ(scene->pool().CountTaken(tmpl), 1);
    EXPECT_TRUE(AndroidBackButtonExitPrompt::IsOpen) << "the second prompt is still up";

    ASSERT_TRUE(Tap("CloseExitPromptButton"));
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen) << "its \"Keep playing\" closes it";
    Frames(returnFrames);
    EXPECT_EQ(scene->pool().CountTaken(tmpl), 0);

    Key(pw::Key::Back);
    Frames(1);
    EXPECT_EQ(scene->pool().CountTaken(tmpl), 1) << "back opens one prompt, not a stack of them";
    Key(pw::Key::Back);
    EXPECT_FALSE(AndroidBackButtonExitPrompt::IsOpen);
}

}  // namespace
}  // namespace game::testing
