// The two furnaces: requirements growing by 1.4 per feeding with the surplus kept, the bonus one
// feeding adds as the screen shows it, the same total recomputed after a restart, the general
// upgrade's share, and the bonuses reaching cash value and tooth damage.
#include <gtest/gtest.h>

#include <string>

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "interface/InterfaceSceneFixture.h"
#include "persistence/GeneralUpgradeModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "progression/Furnance.h"
#include "progression/FurnanceController.h"
#include "progression/FurnanceItem.h"
#include "progression/GeneralUpgradeOptionPrefab.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

using Material = MaterialFurnanceController;
using Grinder = GrinderFurnanceController;

// Feeds collected pieces to the material and grinder furnaces and follows the effect into prices,
// cash value, tooth damage and the screen. Each furnace keeps its own feeding counters and a
// static Effect in percent, while both take pieces from one shared stock in the save. Install
// wires a furnace in and Setup computes Effect from the saved counters, so a game has to be loaded
// before Setup runs. The screen fixture does the same on top of a built interface, and its tests
// compare row texts before and after a feeding.
class FurnanceTest : public NewGameTest {
protected:
    void SetUp() override {
        NewGameTest::SetUp();
        Material::Install();
        Grinder::Install();
        Material::Setup();
        Grinder::Setup();
    }
    void TearDown() override {
        Material::Uninstall();
        Grinder::Uninstall();
        NewGameTest::TearDown();
    }
    static void Collect(ElementType e, double n) { SaveGameController::AdjustElementCollected(e, n); }
};

TEST_F(FurnanceTest, RequirementsGrowByFourTenthsAndTheSurplusStays) {
    const ElementType e = ElementType::Graphite;
    EXPECT_EQ(Material::GetMaterialRequired(e), 100);
    // One piece short of 100: a refused feeding must leave both the stock and Effect as they were.
    Collect(e, 99);
    EXPECT_FALSE(Material::RedeemMaterial(e));
    EXPECT_EQ(SaveGameController::GetElementCollected(e), 99);
    EXPECT_EQ(Material::Effect, 0);

    Collect(e, 51);  // 150
    ASSERT_TRUE(Material::RedeemMaterial(e));
    EXPECT_EQ(SaveGameController::GetElementCollected(e), 50);
    EXPECT_EQ(Material::GetMaterialRequired(e), 140);
    // 50 + 90 is exactly the 140 required, so meeting the requirement is enough and the stock ends
    // at 0. The next requirement is 140 x 1.4 = 196.
    Collect(e, 90);
    ASSERT_TRUE(Material::RedeemMaterial(e));
    EXPECT_EQ(SaveGameController::GetElementCollected(e), 0);
    EXPECT_EQ(Material::GetMaterialRequired(e), 196);
    // Counts the pieces fed, 100 + 140.
    EXPECT_EQ(SaveGameController::GetStatsModel()->TotalMaterialsFurnaced, 240);

    // The grinder furnace keeps its own counters but draws on the same pieces.
    EXPECT_EQ(Grinder::GetMaterialRequired(e), 100);
    // 196 would satisfy either furnace. The grinder's first feeding takes 100 and leaves 96, so
    // the material furnace can no longer reach its own 196.
    Collect(e, 196);
    ASSERT_TRUE(Grinder::RedeemGrinder(e));
    EXPECT_EQ(SaveGameController::GetElementCollected(e), 96);
    EXPECT_FALSE(Material::CanRedeemMaterial(e));
}

TEST_F(FurnanceTest, ARestartRecomputesExactlyTheTotalBuiltUpByFeeding) {
    // A level other than 0 brings the upgrade's multiplier into every addition, so a recomputation
    // that rounds differently has a chance to show up.
    SaveGameController::GetGeneralUpgradeModel()->IncreaseMaterialFurnanceValueLevel = 7;
    int feedings = 0;
    for (const ElementType e : ElementHelper::GetElementsInOrder()) {
        // Feeds each element one to four times by its index: index 0 once, index 3 four times,
        // index 4 once again. Uneven counters reveal a recomputation that mixes up elements.
        for (int i = 0; i <= ToIndex(e) % 4; ++i) {
            // Collects just what this feeding needs, because the requirement rises after each one.
            Collect(e, Material::GetMaterialRequired(e));
            ASSERT_TRUE(Material::RedeemMaterial(e));
            ++feedings;
        }
    }
    const double total = Material::Effect;
    // Guards against an empty or shortened element list, which would make the comparison below
    // prove little.
    ASSERT_GT(feedings, 54);
    ASSERT_TRUE(SaveGameController::SaveGame());
    Material::Uninstall();
    // The counters must come from the saved game before Setup adds them up again; in the other
    // order it would work from the old state.
    SaveGameController::LoadLocalGame();
    Material::Install();
    Material::Setup();
    EXPECT_EQ(Material::Effect, total);  // bit for bit
    EXPECT_EQ(TextController::GetFurnanceBonus(Material::Effect), TextController::GetFurnanceBonus(total));
}

TEST_F(FurnanceTest, TheGeneralUpgradeRaisesWhatEachFeedingAdds) {
    const ElementType e = ElementType::Sodium;
    const double value = ElementHelper::GetFuranceValue(e);
    SaveGameController::GetGeneralUpgradeModel()->IncreaseGrinderFurnanceValueLevel = 100;
    EXPECT_DOUBLE_EQ(Grinder::GetElementValue(e), 2.0 * value);
    Collect(e, 100);
    ASSERT_TRUE(Grinder::RedeemGrinder(e));
    EXPECT_DOUBLE_EQ(Grinder::Effect, 2.0 * value);

    // Buying a level through the general upgrades prices it at 50 + 50 x level and recomputes the total.
    SetWallet(0, 5050);
    EXPECT_EQ(GeneralUpgradeController::GetCostForCurrentPlusLevel(
                  GeneralUpgradeType::IncreaseGrinderFurnanceValue, 0),
              5050);
    ASSERT_TRUE(
        GeneralUpgradeController::UpgradeGeneralOption(GeneralUpgradeType::IncreaseGrinderFurnanceValue));
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 0);
    EXPECT_DOUBLE_EQ(Grinder::Effect, value * (1.0 + static_cast<double>(101 * 0.01f)));
}

TEST_F(FurnanceTest, BonusesMultiplyCashValueAndToothDamage) {
    const double cash = MaterialCalculations::CashValue();
    const double damage = GrinderCalculations::ToothDamage();
    // 50 % from feedings of Graphite, counted on the record.
    const ElementType e = ElementType::Graphite;
    const double feedings = 50.0 / ElementHelper::GetFuranceValue(e);
    SaveGameController::IncreaseMaterialFurnanceTimesUpgraded(e, feedings);
    EXPECT_DOUBLE_EQ(MaterialCalculations::CashValue(), 1.5 * cash);
    EXPECT_DOUBLE_EQ(GrinderCalculations::ToothDamage(), damage);
    SaveGameController::IncreaseGrinderFurnanceTimesUpgraded(e, feedings);
    EXPECT_DOUBLE_EQ(GrinderCalculations::ToothDamage(), 1.5 * damage);
}

// The bonus is the live record's, however the record changed: a general-upgrade level set on
// it (a loaded or restored record, or a level tried on a copy and put back) moves cash value and
// the figure the furnace screen shows at once, and putting the record back restores both.
TEST_F(FurnanceTest, TheBonusFollowsTheRecordHoweverItChanged) {
    const ElementType e = ElementType::Graphite;
    Collect(e, 100);
    ASSERT_TRUE(Material::RedeemMaterial(e));
    const double value = ElementHelper::GetFuranceValue(e);
    const double cash = MaterialCalculations::CashValue();
    SaveFileModel* record = SaveGameController::GetSaveFile();
    const SaveFileModel saved = *record;
    record->GeneralUpgradeModel->IncreaseMaterialFurnanceValueLevel = 100;
    EXPECT_DOUBLE_EQ(MaterialCalculations::CashValue(),
                     cash * (1.0 + 2.0 * value / 100.0) / (1.0 + value / 100.0));
    EXPECT_DOUBLE_EQ(Material::Effect, 2.0 * value);
    *record = saved;
    EXPECT_DOUBLE_EQ(MaterialCalculations::CashValue(), cash);
    EXPECT_DOUBLE_EQ(Material::Effect, value);
}

// ---- The screen ----

class FurnanceScreenTest : public InterfaceSceneTest {
protected:
    void SetUp() override {
        InterfaceSceneTest::SetUp();
        Material::Install();
        Grinder::Install();
        Material::Setup();
        Grinder::Setup();
    }
    void TearDown() override {
        Material::Uninstall();
        Grinder::Uninstall();
        InterfaceSceneTest::TearDown();
    }
    // Finds a row through its feed button, whose name holds the element, by climbing the parents
    // to the nearest FurnanceItem. Returns null when there is no such button or no row above it,
    // which the tests use to check that an element is not listed.
    FurnanceItem* Row(std::string_view feedButton) {
        pw::GameObject* button = Find(feedButton);
        if (!button) return nullptr;
        for (pw::Transform* t = button->transform().parent(); t; t = t->parent())
            if (auto* item = t->gameObject().GetComponent<FurnanceItem>()) return item;
        return nullptr;
    }
};

TEST_F(FurnanceScreenTest, OneFeedingAddsWhatTheRowSaysAndTheRowMovesOn) {
    SaveGameController::AdjustElementCollected(ElementType::Graphite, 150);
    ASSERT_TRUE(Tap("FurnanceButton"));
    FurnanceItem* row = Row("FeedMaterialFurnanceGraphite");
    ASSERT_NE(row, nullptr);
    // A new game lists Graphite and the next element to unlock, newest first.
    EXPECT_NE(Row("FeedMaterialFurnanceSodium"), nullptr);
    EXPECT_EQ(Row("FeedMaterialFurnanceLithium"), nullptr);
    EXPECT_EQ(row->amountRequired->text(), "Req: 100");
    EXPECT_EQ(row->amountHave->text(), "Have: 150");
    EXPECT_TRUE(row->feedButton->interactable());
    // Read before feeding, because the row then moves on to its next step. Effect starts at 0, so
    // after one feeding the total must read the same as the promised increase.
    const std::string promised = row->upgradeAmount->text();

    ASSERT_TRUE(Tap("FeedMaterialFurnanceGraphite"));
    EXPECT_EQ(TextController::GetFurnanceBonus(Material::Effect), promised);
    EXPECT_EQ(row->amountRequired->text(), "Req: 140");
    EXPECT_EQ(row->amountHave->text(), "Have: 50");
    // The 50 pieces left are below the new requirement of 140, so the button goes dead without the
    // screen being reopened.
    EXPECT_FALSE(row->feedButton->interactable());

    // Collected pieces arriving while the screen is open show at once.
    SaveGameController::AdjustElementCollected(ElementType::Graphite, 90);
    // The row picks up the new stock during a frame. 50 + 90 = 140 then meets the requirement
    // exactly.
    Frames(1);
    EXPECT_EQ(row->amountHave->text(), "Have: 140");
    EXPECT_TRUE(row->feedButton->interactable());
}

TEST_F(FurnanceScreenTest, HoldingTheFeedButtonFeedsAgainWhileThereIsEnough) {
    SaveGameController::AdjustElementCollected(ElementType::Graphite,
                                               100 + 140 + 196 + 10);  // three feedings
    ASSERT_TRUE(Tap("FurnanceButton"));
    FurnanceItem* row = Row("FeedMaterialFurnanceGraphite");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Press("FeedMaterialFurnanceGraphite"));
    Frames(8);  // a quarter second: still one press, nothing fed yet
    EXPECT_EQ(row->amountRequired->text(), "Req: 100");
    Frames(64);  // two seconds held
    EXPECT_EQ(row->amountRequired->text(), "Req: 274.4") << "fed three times, then nothing left to feed";
    EXPECT_EQ(row->amountHave->text(), "Have: 10");
    Release("FeedMaterialFurnanceGraphite");
    Frames(1);
    EXPECT_EQ(row->amountRequired->text(), "Req: 274.4") << "the release adds nothing it cannot pay";
}

TEST_F(FurnanceScreenTest, OnlyAnUnlockedMaterialCanBeChosenForGrinding) {
    ASSERT_TRUE(Tap("FurnanceButton"));
    FurnanceItem* graphite = Row("FeedMaterialFurnanceGraphite");
    FurnanceItem* sodium = Row("FeedMaterialFurnanceSodium");
    ASSERT_NE(graphite, nullptr);
    ASSERT_NE(sodium, nullptr);
    EXPECT_TRUE(graphite->SelectElement->isOn());
    EXPECT_FALSE(sodium->SelectElement->interactable());
    // Calls the handler directly, past the disabled toggle, so the handler itself has to refuse a
    // locked element and put the toggle back.
    sodium->ChangeSelectedMaterial(true);
    EXPECT_EQ(SaveGameController::GetSelectedMaterialType(), ElementType::Graphite);
    EXPECT_FALSE(sodium->SelectElement->isOn());

    SaveGameController::GetMaterialSaveData(ElementType::Sodium)->Unlocked = true;
    // The save was changed behind the open screen, so it is closed and opened again to take up the
    // unlock. The rows are then looked up afresh and the earlier pointers are not reused.
    ASSERT_TRUE(Tap("CloseFurnanceButton"));
    ASSERT_TRUE(Tap("FurnanceButton"));
    sodium = Row("FeedMaterialFurnanceSodium");
    graphite = Row("FeedMaterialFurnanceGraphite");
    ASSERT_NE(sodium, nullptr);
    sodium->SelectElement->SetIsOn(true);
    EXPECT_EQ(SaveGameController::GetSelectedMaterialType(), ElementType::Sodium);
    // Choosing one material must switch the previous one off, as only one can be selected.
    EXPECT_FALSE(graphite->SelectElement->isOn());
}

TEST_F(FurnanceScreenTest, TheGeneralUpgradesSellBothFurnaceUpgrades) {
    SetWallet(0, 120);
    ASSERT_TRUE(Tap("GeneralUpgradesButton"));
    for (const char* row : {"MaterialFurnaceOption", "GrinderFurnaceOption"}) {
        pw::GameObject* go = Find(row);
        ASSERT_NE(go, nullptr) << row;
        // Checks the parents as well: an active row under a hidden panel would still be out of
        // sight.
        EXPECT_TRUE(go->activeInHierarchy()) << row;
    }
    auto* material = FindComponent<GeneralUpgradeOptionPrefab>("MaterialFurnaceOption");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->price->text(), TextController::GetCurrentGem(50.0));
    material->UpgradeOption();
    EXPECT_EQ(SaveGameController::GetGeneralUpgradeModel()->IncreaseMaterialFurnanceValueLevel, 1);
    // 120 - 50 = 70. The price then moves from 50 + 50 x 0 to 50 + 50 x 1 = 100, and the label
    // follows on the next frame.
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 70);
    Frames(1);
    EXPECT_EQ(material->price->text(), TextController::GetCurrentGem(100.0));
}

TEST_F(FurnanceScreenTest, TheTotalShownFollowsAGeneralUpgradeBoughtAfterAFeeding) {
    const ElementType e = ElementType::Graphite;
    SaveGameController::AdjustElementCollected(e, 100);
    ASSERT_TRUE(Material::RedeemMaterial(e));
    SetWallet(0, 50);
    ASSERT_TRUE(
        GeneralUpgradeController::UpgradeGeneralOption(GeneralUpgradeType::IncreaseMaterialFurnanceValue));
    ASSERT_TRUE(Tap("FurnanceButton"));
    pw::GameObject* tab = Find("MaterialFurnanceTab");
    ASSERT_NE(tab, nullptr);
    const pw::Label* total = nullptr;
    for (pw::Transform* t = tab->transform().parent(); t && !total; t = t->parent())
        if (auto* screen = t->gameObject().GetComponent<Furnance>()) total = screen->totalMaterialBonus;
    ASSERT_NE(total, nullptr);
    const double expected = ElementHelper::GetFuranceValue(e) * (1.0 + static_cast<double>(0.01f));
    EXPECT_EQ(total->text(), TextController::GetFurnanceBonus(expected));
}

}  // namespace
}  // namespace game::testing
