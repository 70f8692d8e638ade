// Guidance for a player who has stalled: the footer's "something to buy" dots, the next element to
// unlock once every upgrade of the chosen one is at its maximum, the selector's locks and prices, and
// what a tap on a price the wallet cannot pay does.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"
#include "interface/ElementDropdown.h"
#include "interface/Footer.h"
#include "interface/FooterBadges.h"
#include "interface/Guidance.h"
#include "interface/InterfaceSceneFixture.h"
#include "interface/NextUnlockRow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "widgets/ShortfallFeedback.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

constexpr ElementType G = ElementType::Graphite;

// Graphite's material and grinder upgrades at their maximum (material 6 / 9 / 10, teeth 2 / 6 / 10).
void MaxGraphite(bool material, bool grinder) {
    SaveFileModel& r = *SaveGameController::GetSaveFile();
    // The values are positional and must follow the field order of the record.
    if (material) r.MaterialData[G] = {G, true, 6.0, 9.f, 10.f};
    if (grinder) {
        GrinderSaveData& g = r.GrinderData[G];
        g.CurrentTeethCountLevel = 2;
        g.CurrentTeethDamageLevel = 6.f;
        g.SpinLevel = 10.f;
    }
}

class GuidanceRulesTest : public NewGameTest {};

TEST_F(GuidanceRulesTest, BadgesFollowWhatTheWalletCanPayOnEachScreen) {
    struct Case {
        const char* what;
        double cash, gems;
        bool materialMaxed, grinderMaxed;
        bool material, grinder, general;  // the dots expected
    };
    // An element screen counts its own upgrades and, once these are at maximum, the next element.
    // With material at maximum, 0.03 therefore lights only the grinder dot, because Sodium costs
    // 5. The last row's 500 pays for Sodium on both element screens and for the teeth damage on
    // the general one.
    const Case cases[] = {
        {"empty wallet", 0.0, 0.0, false, false, false, false, false},
        {"first levels cost 0.03", 0.03, 0.0, false, false, true, true, false},
        {"a cent short of them", 0.02, 0.0, false, false, false, false, false},
        {"all at max, a cent short of the next element", 4.99, 0.0, true, true, false, false, false},
        {"all at max, the next element paid", 5.0, 0.0, true, true, true, true, false},
        {"material at max, grinder not", 0.03, 0.0, true, false, false, true, false},
        {"gems for the bomb chance", 0.0, 20.0, true, true, false, false, true},
        {"19 gems are not enough", 0.0, 19.0, true, true, false, false, false},
        {"cash for the teeth damage", 500.0, 0.0, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MaxGraphite(c.materialMaxed, c.grinderMaxed);
        SetWallet(c.cash, c.gems);
        EXPECT_EQ(guidance::ElementScreenHasAffordable(UnlockRole::Material), c.material);
        EXPECT_EQ(guidance::ElementScreenHasAffordable(UnlockRole::Grinder), c.grinder);
        EXPECT_EQ(guidance::GeneralScreenHasAffordable(), c.general);
        // Back to a new game's levels for the next case.
        Record().MaterialData[G] = {G, true, 0.0, 0.f, 0.f};
        Record().GrinderData[G] = {G, true, 0.f, 0, 0.f, false};
    }
}

TEST_F(GuidanceRulesTest, TheNextUnlockIsTheFirstElementTheRoleDoesNotOwn) {
    struct Case {
        const char* what;
        int ownedMaterials;  // elements owned as material, in unlock order
        int ownedGrinders;
        double cash;
        std::optional<ElementType> material, grinder;
        bool materialAffordable;
    };
    const auto& order = ElementHelper::GetElementsInOrder();
    // Owning n elements means indices 0 to n-1, so the next is order[n]; with all 54 owned there
    // is none. In the second row 5.0 does not reach order[2], while in the third it exactly pays
    // for Sodium.
    const Case cases[] = {
        {"a new game", 1, 1, 0.0, order[1], order[1], false},
        {"Sodium owned as material only", 2, 1, 5.0, order[2], order[1], false},
        {"Sodium owned as teeth only", 1, 2, 5.0, order[1], order[2], true},
        {"every material owned", 54, 1, 0.0, std::nullopt, order[1], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes every flag, true or false, so no ownership carries over from the previous case.
        for (int i = 0; i < 54; ++i) {
            Record().MaterialData[order[static_cast<size_t>(i)]].Unlocked = i < c.ownedMaterials;
            Record().GrinderData[order[static_cast<size_t>(i)]].Unlocked = i < c.ownedGrinders;
        }
        SetWallet(c.cash, 0.0);
        const auto material = guidance::NextToUnlock(UnlockRole::Material);
        const auto grinder = guidance::NextToUnlock(UnlockRole::Grinder);
        // Presence is compared first, so the expected value can be dereferenced whenever a result
        // exists.
        ASSERT_EQ(material.has_value(), c.material.has_value());
        if (material) {
            EXPECT_EQ(material->element, *c.material);
            EXPECT_EQ(material->price, guidance::UnlockPrice(UnlockRole::Material, *c.material));
            EXPECT_GT(material->price, 0.0);
            EXPECT_EQ(material->affordable, c.materialAffordable);
        }
        ASSERT_EQ(grinder.has_value(), c.grinder.has_value());
        if (grinder) {
            EXPECT_EQ(grinder->element, *c.grinder);
        }
    }
    // The loop compares prices with the same function that supplies them, so one absolute price is
    // pinned here.
    EXPECT_EQ(guidance::UnlockPrice(UnlockRole::Material, order[1]), 5.0) << "Sodium, as the panel shows it";
}

class GuidanceScreenTest : public InterfaceSceneTest {
protected:
    // A missing FooterBadges component or badge also counts as not shown, so it is the EXPECT_TRUE
    // checks that prove the dots exist.
    bool BadgeShown(pw::Button* button) {
        auto* badges = refs.footer->gameObject().GetComponent<FooterBadges>();
        pw::GameObject* badge = badges ? badges->BadgeOf(button) : nullptr;
        return badge && badge->activeSelf();
    }
    // Smaller values lie higher on the screen. The object must be in the scene, since the result
    // of Find is used directly.
    float RowTop(const char* name) { return Find(name)->GetComponent<pw::RectTransform>()->GetWorldRect().y; }
};

TEST_F(GuidanceScreenTest, TheFooterDotsShowWhatCanBeBoughtExceptOnTheOpenScreen) {
    SetWallet(0.0, 0.0);
    Frames(1);
    EXPECT_FALSE(BadgeShown(refs.footer->upgradeMaterial));
    EXPECT_FALSE(BadgeShown(refs.footer->generalUpgrades));
    // Enough for a first level on both element screens and, in gems, for the bomb chance.
    SetWallet(0.03, 20.0);
    Frames(1);
    EXPECT_TRUE(BadgeShown(refs.footer->upgradeMaterial));
    EXPECT_TRUE(BadgeShown(refs.footer->upgradeGrinder));
    EXPECT_TRUE(BadgeShown(refs.footer->generalUpgrades));
    ASSERT_TRUE(Tap("MaterialButton"));
    EXPECT_FALSE(BadgeShown(refs.footer->upgradeMaterial)) << "its screen is open";
    EXPECT_TRUE(BadgeShown(refs.footer->upgradeGrinder));
}

// The line under the next element: when today's income pays its price, and what holds that
// income back.
TEST_F(GuidanceRulesTest, TheNextUnlockSaysWhenItIsPaidAndWhatLimitsTheIncome) {
    struct Case {
        double price, cash, income;
        const char* want;
    };
    for (const Case& c :
         {Case{100, 100, 0, "Affordable now"}, Case{100, 40, 0, "No income yet"},
          Case{100, 40, 1, "Affordable in 1 min 00 s"}, Case{100, 40, 0.7, "Affordable in 1 min 26 s"},
          Case{1e6, 0, 10, "Affordable in 1 d 3 h"}})
        EXPECT_EQ(NextUnlockRow::TimeToAffordText(c.price, c.cash, c.income), c.want)
            << c.price << " " << c.cash;

    // A hard material for new teeth: most contacts only wear pieces down. Teeth that split every
    // piece at the first contact leave the field's throughput as the limit.
    SaveFileModel& r = Record();
    r.MaterialData[ElementType::Lead].Unlocked = true;
    r.SelectedMaterialType = ElementType::Lead;
    EXPECT_TRUE(NextUnlockRow::ToothDamageLimits());
    EXPECT_EQ(NextUnlockRow::IncomeLimitText(true), "Limit: tooth damage");
    r.SelectedMaterialType = G;
    r.GrinderData[G].CurrentTeethDamageLevel = 1e6f;
    EXPECT_FALSE(NextUnlockRow::ToothDamageLimits());
    EXPECT_EQ(NextUnlockRow::IncomeLimitText(false), "Limit: field throughput");
}

TEST_F(GuidanceScreenTest, AMaxedPanelOffersTheNextElementFirstAndUnlocksIt) {
    SetWallet(4.0, 0.0);
    ASSERT_TRUE(Tap("MaterialButton"));
    EXPECT_FALSE(Find("NextMaterialUnlockRow")) << "upgrades are left to buy";
    const float cashRowTop = RowTop("MaterialCashValueOption");
    ASSERT_TRUE(Tap("CloseMaterialPanelButton"));

    MaxGraphite(true, false);
    ASSERT_TRUE(Tap("MaterialButton"));
    Frames(1);
    ASSERT_TRUE(Find("NextMaterialUnlockRow"));
    EXPECT_EQ(FindComponent<pw::Label>("NextElementName")->text(), "Sodium");
    const auto* when = FindComponent<pw::Label>("NextUnlockTime");
    ASSERT_NE(when, nullptr) << "the row says when the price is paid";
    EXPECT_EQ(when->text(), "No income yet") << "the field has collected nothing yet";
    ASSERT_NE(FindComponent<pw::Label>("NextUnlockLimit"), nullptr);
    EXPECT_EQ(FindComponent<pw::Label>("NextUnlockLimit")->text().rfind("Limit: ", 0), 0u);
    EXPECT_LT(RowTop("NextMaterialUnlockRow"), RowTop("MaterialCashValueOption")) << "the first row";
    EXPECT_FLOAT_EQ(RowTop("MaterialCashValueOption"), cashRowTop)
        << "the panel grows upward; the options stay where the thumb knows them";
    EXPECT_LT(RowTop("MaterialElementDropdown") + 1.f, RowTop("NextMaterialUnlockRow"));

    // 4 of 5: the tap shakes the price and says 1 is missing; nothing is bought.
    ASSERT_TRUE(Tap("UnlockNextMaterialButton"));
    auto* feedback = FindComponent<ShortfallFeedback>("UnlockNextMaterialButton");
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(feedback->IsShowing());
    EXPECT_EQ(feedback->missingText(), TextController::GetCurrentCash(1.0));
    EXPECT_FALSE(Record().MaterialData[ElementType::Sodium].Unlocked);

    SetWallet(5.0, 0.0);
    Frames(1);
    ASSERT_TRUE(Tap("UnlockNextMaterialButton"));
    EXPECT_TRUE(Record().MaterialData[ElementType::Sodium].Unlocked);
    EXPECT_DOUBLE_EQ(Record().CurrentCash, 0.0);
    EXPECT_EQ(Record().SelectedMaterialType, ElementType::Sodium) << "the new element is chosen";
    Frames(1);
    EXPECT_FALSE(Find("NextMaterialUnlockRow")) << "Sodium's upgrades are all to buy";
    EXPECT_FLOAT_EQ(RowTop("MaterialCashValueOption"), cashRowTop);
    auto* selector = FindComponent<ElementDropdown>("MaterialElementDropdown");
    EXPECT_EQ(selector->GetSelectedElement(), ElementType::Sodium);
    EXPECT_EQ(selector->GetCurrentElements().front(), ElementType::Lithium)
        << "the list reaches the next one";
}

TEST_F(GuidanceScreenTest, SelectorOptionsShowColourLockAndPriceOfTheirRole) {
    Record().MaterialData[ElementType::Sodium].Unlocked = true;  // Sodium owned as material only
    for (auto [button, name, role] :
         {std::tuple{"MaterialButton", "MaterialElementDropdown", UnlockRole::Material},
          std::tuple{"GrinderButton", "GrinderElementDropdown", UnlockRole::Grinder}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Tap(button));
        auto* selector = FindComponent<ElementDropdown>(name);
        ASSERT_NE(selector, nullptr);
        const auto& marks = selector->dropdown->optionMarks();
        ASSERT_EQ(marks.size(), selector->GetCurrentElements().size());
        for (size_t i = 0; i < marks.size(); ++i) {
            const ElementType e = selector->GetCurrentElements()[i];
            SCOPED_TRACE(ElementHelper::String(e));
            EXPECT_TRUE(marks[i].hasSwatch);
            EXPECT_EQ(marks[i].swatch, ElementHelper::GetElementColor(e));
            EXPECT_EQ(marks[i].locked, !guidance::Owned(role, e));
            // A locked row its price; an owned one its level and strength.
            EXPECT_EQ(marks[i].note, marks[i].locked
                                         ? TextController::GetCurrentCash(guidance::UnlockPrice(role, e))
                                         : ElementDropdown::OwnedNote(role, e));
            EXPECT_EQ(marks[i].swatchLabel, std::string(ElementHelper::String(e)).substr(0, 2));
        }
        // The teeth in use read the damage the grinders deal with them; a material its block health.
        if (role == UnlockRole::Grinder) {
            EXPECT_EQ(ElementDropdown::OwnedNote(role, ElementType::Graphite),
                      "Lv 0 \xC2\xB7 " +
                          NumberCache::GetTwoDecimalNumberFormat(GrinderCalculations::ToothDamage()) +
                          " dmg");
        } else {
            EXPECT_EQ(ElementDropdown::OwnedNote(role, ElementType::Sodium),
                      "Lv 0 \xC2\xB7 " +
                          NumberCache::GetTwoDecimalNumberFormat(MaterialCalculations::GetMaterialHealth(
                              ElementType::Sodium, MaterialSize::Size5)) +
                          " HP");
        }
        const bool sodiumLocked =
            marks[static_cast<size_t>(std::find(selector->GetCurrentElements().begin(),
                                                selector->GetCurrentElements().end(), ElementType::Sodium) -
                                      selector->GetCurrentElements().begin())]
                .locked;
        EXPECT_EQ(sodiumLocked, role == UnlockRole::Grinder);
        Key(pw::Key::Escape);
        Frames(12);
    }
}

TEST_F(GuidanceScreenTest, ATapOnAPriceThatCannotBePaidSaysWhatIsMissingAndAHoldDoesNot) {
    // The first level costs 0.03, so 0.02 is missing.
    SetWallet(0.01, 0.0);
    ASSERT_TRUE(Tap("MaterialButton"));
    auto* feedback = FindComponent<ShortfallFeedback>("BuyCashValueButton");
    ASSERT_NE(feedback, nullptr);
    // Copied before the button moves, to compare with the shaken and the restored position.
    const pw::Vec2 rest = Find("BuyCashValueButton")->GetComponent<pw::RectTransform>()->anchoredPosition;

    Press("BuyCashValueButton");
    Frames(30);  // past the hold delay: a hold waiting for the money, not a tap
    Release("BuyCashValueButton");
    Frames(1);
    EXPECT_FALSE(feedback->IsShowing());

    ASSERT_TRUE(Tap("BuyCashValueButton"));
    EXPECT_TRUE(feedback->IsShowing());
    EXPECT_EQ(feedback->missingText(), TextController::GetCurrentCash(0.02));
    Frames(3);
    EXPECT_NE(Find("BuyCashValueButton")->GetComponent<pw::RectTransform>()->anchoredPosition.x, rest.x)
        << "it shakes";
    // The cast drops any fraction of a frame, and the two extra frames make sure the display time
    // has passed.
    Frames(static_cast<int>(ShortfallFeedback::kShowSeconds / kFrame) + 2);
    EXPECT_FALSE(feedback->IsShowing());
    // Compared exactly: the button has to return to its stored position, since a small leftover
    // would add up over repeated taps.
    EXPECT_EQ(Find("BuyCashValueButton")->GetComponent<pw::RectTransform>()->anchoredPosition.x, rest.x)
        << "and comes back to its place";
    EXPECT_DOUBLE_EQ(Record().CurrentCash, 0.01);
    ASSERT_TRUE(Tap("CloseMaterialPanelButton"));

    // The buy panel's "Unlock" says what is missing too.
    SetWallet(4.0, 0.0);
    ASSERT_TRUE(Tap("MaterialButton"));
    // SetValue, not SetValueWithoutNotify, so the panel hears of the choice and offers the locked
    // element for sale.
    FindComponent<ElementDropdown>("MaterialElementDropdown")->dropdown->SetValue(0);  // Sodium, locked
    Frames(1);
    ASSERT_TRUE(Tap("BuyMaterialElementButton"));
    auto* unlock = FindComponent<ShortfallFeedback>("BuyMaterialElementButton");
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->IsShowing());
    EXPECT_EQ(unlock->missingText(), TextController::GetCurrentCash(1.0));
    ASSERT_TRUE(Tap("CloseMaterialPanelButton"));

    // A general upgrade priced in gems reports gems.
    ASSERT_TRUE(Tap("GeneralUpgradesButton"));
    // The wallet still holds 4 in cash but no gems, so the full price of 20 gems is reported
    // missing.
    ASSERT_TRUE(Tap("BuyBombChanceButton"));
    auto* gems = FindComponent<ShortfallFeedback>("BuyBombChanceButton");
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->IsShowing());
    EXPECT_EQ(gems->missingText(), TextController::GetCurrentGem(20.0));
}

}  // namespace
}  // namespace game::testing
