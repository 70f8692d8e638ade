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
// Gems go to the cheapest affordable gem purchase under every strategy; the game has only a
// few gem sinks and none of them competes with cash.
//
// Purchases come from the live save record through the game's own buying operations, so the
// simulator can never buy what a player could not. Other systems add their purchases and
// actions (feeding a furnace, starting an overdrive) through PurchaseSources(): each source
// appends Purchase entries with a price, a currency, a preview of its effect on a record and
// the operation that makes it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
};

using PurchaseSource = std::function<void(std::vector<Purchase>&)>;
// Sources of purchases beyond the built-in ones; empty by default.
std::vector<PurchaseSource>& PurchaseSources();

// Every purchase open now: the six upgrades of the selected material and teeth that are not at
// their maximum, the next material and teeth element to unlock, the general upgrades for sale,
// and whatever the extra sources add. Costs are those of the live record.
std::vector<Purchase> OpenPurchases();

// Estimated cash per second of the live record from the formulas: blocks spawned per second
// times the cash of a block's pieces, where the teeth's grinding rate decides how many pieces
// a block breaks into before it reaches the collector.
double EstimatedIncome();
// The same with `p` previewed on a copy of the live record (the live record is unchanged).
double EstimatedIncomeAfter(const Purchase& p);
// Any figure of the live record measured with `p` previewed (the live record is unchanged).
double MeasureAfter(const Purchase& p, const std::function<double()>& measure);
// The teeth's grinding power: tooth damage x teeth on a grinder x spin speed.
double GrindingPower();

struct Choice {
    int index = -1;     // into the purchases; -1: nothing to buy now
    bool wait = false;  // the chosen purchase is not affordable yet: save up for it
};
// The strategy's next purchase among `purchases` for a wallet. `income` is the cash per
// second now (for the time to save up); `gains` the cash per second each purchase adds.
Choice ChoosePurchase(Strategy s, const std::vector<Purchase>& purchases, const std::vector<double>& gains,
                      double cash, double gems, double income);

// Makes the strategy's purchases with the live wallet until it chooses none (or waits), at
// most `limit` of them; returns how many were made. `measuredIncome` is the cash per second
// the field pays now (0 when not known yet: the model's estimate stands in).
// `allow` (when set) can hold a purchase back, e.g. a material the teeth cannot grind yet.
int MakePurchases(Strategy s, int limit, double measuredIncome,
                  const std::function<bool(const Purchase&)>& allow = {});

}  // namespace sim
