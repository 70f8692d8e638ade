#pragma once
// The automatic player of the balance simulator: what it could buy now, what that would earn,
// and which purchase each strategy makes.
//
//   cheapest   buys the cheapest affordable purchase, again and again while one is affordable;
//   balanced   buys the purchase that pays for itself soonest: the time to save up for it plus
//              its price over the cash per second it adds (estimated from the formulas), and
//              waits when that purchase is not affordable yet;
//   idle       chooses as `balanced`, but plays only one minute every few hours (Simulator).
//
// Every strategy first takes what is free: a grinder's completion reward, the gem bonus, the
// overdrive once it is ready, a furnace feeding once an element's pieces reach the requirement.
// Gems go to the cheapest affordable gem purchase under `cheapest`; `balanced` and `idle` save
// them for a gem purchase that earns gems (gem chance, passive gems) while one pays its price
// back within a day, else for the one that adds most income per gem. Gems and cash never
// compete.
//
// Which unlocked material to grind is the player's other choice (ChooseMaterial): the one with
// the best estimated income that the teeth can grind, with a memory of the materials that
// jammed the field, retried once the teeth have grown stronger or after a while.
//
// Purchases come from the live save record through the game's own buying operations, so the
// simulator can never buy what a player could not. Further purchases and actions can be added
// through PurchaseSources(): each source appends Purchase entries with a price, a currency, a
// preview of its effect on a record and the operation that makes it.
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "balance/ElementType.h"

namespace game {
struct SaveFileModel;
}  // namespace game

namespace sim {

enum class Strategy { Cheapest, Balanced, Idle };
// "cheapest", "balanced", "idle"; false for anything else.
bool ParseStrategy(std::string_view name, Strategy& out);
const char* StrategyName(Strategy s);

enum class Currency { Cash, Gems, Free };

struct Purchase {
    std::string name;  // "material cash value", "unlock material Sodium", ...
    Currency currency = Currency::Cash;
    double cost = 0;
    // Changes a copy of the record as the purchase would (levels, unlocks, selection), without
    // touching the wallet; used to estimate what it adds. Empty: adds nothing measurable.
    std::function<void(game::SaveFileModel&)> preview;
    // Makes the purchase through the game's operations; false when the game refused it.
    std::function<bool()> buy;
    // Unlocking an element: valued at least at a share of the income (the preview sees only
    // the element at level 0, not the upgrades it opens).
    bool unlock = false;
    // The element a material (teeth) unlock would select; -1 for every other purchase.
    int materialElement = -1;
    int teethElement = -1;
    // Gems a second the purchase adds (gem chance, passive gems); 0 for the others.
    double gemsPerSecond = 0;
    // The general upgrade a level of which this is (a GeneralUpgradeType); -1 for the others.
    // MakePurchases buys such levels in batches, as the game's buy amounts do.
    int generalUpgrade = -1;
};

// Gems a second that the field's gem pieces bring now, as measured by the simulator; the gem
// chance upgrade's gain is its share of them.
void SetMeasuredGemDrops(double gemsPerSecond);

using PurchaseSource = std::function<void(std::vector<Purchase>&)>;
// Sources of purchases beyond the built-in ones; empty by default.
std::vector<PurchaseSource>& PurchaseSources();

// Every purchase open now: the six upgrades of the selected material and teeth that are not at
// their maximum, the next material and teeth element to unlock, the general upgrades for sale,
// and whatever the extra sources add. Costs are those of the live record.
std::vector<Purchase> OpenPurchases();

// Estimated cash per second of the live record: the pieces a second the field passes, fitted to
// its measured sweeps (the smaller of what the spawn timer offers and what the grinders pass,
// growing with the teeth count, spin and fall speed, divided by the extra contacts that tooth
// damage short of the material's health takes), times the cash value of a piece.
double EstimatedIncome();
// Tooth contacts that grind a block of `health5` (its Size5 health) into its 243 smallest
// pieces when each contact takes `damagePerContact`: at least one per piece that splits (121),
// and about health over damage more for each.
double ContactsToGrind(double health5, double damagePerContact);
// Damage one tooth contact deals now, without a running overdrive (a contact takes the tooth
// damage times the physics step).
double DamagePerContact();
// The estimated income with `material` selected (and unlocked) after `budget` cash has gone
// into its cash value, spawn time and fall speed, each level where it adds most for its price:
// what grinding it would earn after a while of upgrading it, at the spawn level it would have.
double EstimatedIncomeWithMaterial(game::ElementType material, double budget);
// The same for `teeth` (selected and unlocked) after `budget` has gone into its three upgrades,
// the lowest level first.
double EstimatedIncomeWithTeeth(game::ElementType teeth, double budget);
// The same with `p` previewed on a copy of the live record (the live record is unchanged).
double EstimatedIncomeAfter(const Purchase& p);
// Any figure of the live record measured with `p` previewed (the live record is unchanged).
double MeasureAfter(const Purchase& p, const std::function<double()>& measure);
// The teeth's grinding power: tooth damage x teeth on a grinder x spin speed (without a
// running overdrive).
double GrindingPower();

// A material the player could grind, for ChooseMaterial.
struct MaterialOption {
    int element = -1;
    double income = 0;         // estimated cash per second with it (EstimatedIncomeWithMaterial)
    double jammedAtPower = 0;  // grinding power when it last jammed the field; 0: never jammed
    double jammedAt = 0;       // game seconds of that jam
    // Held back after a jam until the teeth grind kMaterialRetryPowerFactor times as hard as
    // then, or kMaterialRetrySeconds have passed.
    bool Blocked(double grindingPower, double now) const;
};
constexpr double kMaterialRetryPowerFactor = 2.0;
constexpr double kMaterialRetrySeconds = 1800.0;
// Leaving a material that still works needs this much more estimated income.
constexpr double kMaterialSwitchMargin = 1.2;
// The option to grind (an index into `options`; -1: none): the best estimated income among those
// not held back; the current one (`current`, -1: none) stays unless it is held back or another
// beats it by kMaterialSwitchMargin.
int ChooseMaterial(const std::vector<MaterialOption>& options, int current, double grindingPower, double now);

struct Choice {
    int index = -1;     // into the purchases; -1: nothing to buy now
    bool wait = false;  // the chosen purchase is not affordable yet: save up for it
    // Balanced (and idle) cash choices: seconds the chosen purchase takes to pay its price back
    // (price over the cash a second it adds); NaN for the others.
    double payback = NAN;
};
// The strategy's next purchase among `purchases` for a wallet. `income` is the cash per
// second now (for the time to save up); `gains` the cash per second each purchase adds.
Choice ChoosePurchase(Strategy s, const std::vector<Purchase>& purchases, const std::vector<double>& gains,
                      double cash, double gems, double income);

// Makes the strategy's purchases with the live wallet until it chooses none (or waits), at
// most `limit` of them; returns how many levels were bought. Where `balanced` (or `idle`) chooses
// a level of a cash general upgrade, it buys in one step, through the game's batch purchase,
// the run of its next levels that it would have chosen one by one: each affordable with what
// the levels before it left, each still paying back sooner than every other open purchase. `measuredIncome`
// is the cash per second the field pays now (0 when not known yet: the model's estimate stands in). `allow`
// (when set) can hold a purchase back, e.g. a material the teeth cannot grind yet. `waitCost` (when given)
// receives the price of the cash purchase the strategy stopped at, saving up for it (for `cheapest`: the
// cheapest cash purchase open), NaN when there is none. `payback` (when given) receives the payback seconds
// of the cash purchase the balanced (or idle) strategy stopped at (Choice::payback), NaN when there is none.
int MakePurchases(Strategy s, int limit, double measuredIncome,
                  const std::function<bool(const Purchase&)>& allow = {}, double* waitCost = nullptr,
                  double* payback = nullptr);

}  // namespace sim
