#pragma once
// The game's composed screen texts. Every operation clears one shared text buffer, writes its text
// into it and returns it: the result is valid until the next call of any operation here, so a caller
// hands it straight to a label (which copies it) before asking for another text. The buffer and the
// number formatting reuse their storage, so a label refreshed every frame with a text of similar
// length allocates nothing. Numbers go through NumberCache, which honours the player's
// scientific-notation setting. "<sprite=0>" and "<sprite=1>" are the inline cash and gem icons.
// Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "balance/ElementType.h"

namespace game {

// Values of subsystems that this table reads but that are wired from outside; empty until their
// owner sets them.
struct TextSources {
    // Seconds of overdrive cooldown still to run (OverDriveController.GetRemainingCooldownTime); while
    // unset the overdrive reads as ready.
    std::function<float()> remainingOverDriveCooldown;
};

class TextController {
public:
    TextController() = delete;

    static constexpr std::size_t kInitialCapacity = 100;  // characters reserved for the shared buffer

    static constexpr std::string_view cashSprite = "<sprite=0>";
    static constexpr std::string_view gemSprite = "<sprite=1>";

    // Formats: {0} is the first argument, {1} the second. Blanks and line feeds are part of the text.
    static constexpr std::string_view currentCash = "<sprite=0> {0}";
    static constexpr std::string_view currentGem = "<sprite=1> {0}";
    static constexpr std::string_view currentMax = "{0} / {1}";
    static constexpr std::string_view adDescription =
        "Watch an ad to get a {0}% bonus to damage for {1} minutes!";
    static constexpr std::string_view gemAdDeescription = "Watch an ad to get {0} gems!";
    static constexpr std::string_view permanentText = "Permanent";
    static constexpr std::string_view notReadyText = "Not Ready";
    static constexpr std::string_view getGemsText = "Get Gems";
    static constexpr std::string_view overDriveCooldown = "Over drive cooldown : {0} seconds";
    static constexpr std::string_view readyTest = "Ready!";
    static constexpr std::string_view offlineTimeTotal = "You were offline {0} hours.";
    static constexpr std::string_view offlineEarningsTotal = "+ <sprite=0>{0}";
    static constexpr std::string_view offlineGemEarningsTotal = "+ <sprite=1>{0}";
    static constexpr std::string_view offlineMaterials = "+{0} {1}";
    static constexpr std::string_view appVersion = "Version: {0}";
    static constexpr std::string_view max = "Max";
    static constexpr std::string_view materialsHave = "Have: {0}";
    static constexpr std::string_view requiredFurnance = "Req: {0}";
    static constexpr std::string_view furnanceBonus = "+{0}%";
    static constexpr std::string_view averageEarnings = "Average <sprite=0> {0}";
    static constexpr std::string_view averageDamage = "Average damage dealt: {0}";
    static constexpr std::string_view generalUpgradePurchase = "+ {0}";
    static constexpr std::string_view offlineGems =
        "Increase gems \n <sprite=1> {0} -> <sprite=1> {1} per hour";
    static constexpr std::string_view materialValue = "Increase material value \n {0}% -> {1}%";
    static constexpr std::string_view teethDamage = "Increase teeth damage \n {0}% -> {1}%";
    static constexpr std::string_view increaseGemSpawnChance = "Increase gem spawn chance \n {0}% -> {1}%";
    static constexpr std::string_view increaseBombSpawnChance = "Increase bomb spawn chance \n {0}% -> {1}%";
    static constexpr std::string_view increaseMaterialFurnanceValue =
        "Increase material furnace value \n + {0}% -> {1}%";
    static constexpr std::string_view increaseGrinderFurnanceValue =
        "Increase grinder furnace value \n + {0}% -> {1}%";

    static TextSources& Sources();

    // ---- Wallet and counters ----
    static const std::string& GetCurrentCash();  // the wallet's cash
    static const std::string& GetCurrentCash(double cashAmount);
    static const std::string& GetCurrentGem();  // the wallet's gems
    static const std::string& GetCurrentGem(float gemAmount);
    static const std::string& GetCurrentGem(double gemAmount);
    static const std::string& GetCurrentAndMax(float current, float max);
    static const std::string& GetCurrentAndMax(double current, double max);
    static const std::string& GetAverageEarnings();  // the material controller's cash per second
    static const std::string& GetAverageDamage();    // the game controller's damage per second
    static const std::string& GetMaterialsHave(double amount);
    static const std::string& GetFurnanceBonus(double amount);
    static const std::string& GetFurnanceRequired(double amount);
    static const std::string& GetGeneralUpgradePurchase(double amount);
    static const std::string& GetAppVersion(std::string_view version);  // the version as given

    // ---- Offline earnings ----
    // These four read the offline side (GeneralUpgradeController's offline hooks), so they are
    // defined with it, in progression/ProgressionTexts.cpp: the kit stays below progression.
    static const std::string& GetOfflineEarningsTotal();
    static const std::string& GetOfflineGemEarningsTotal();
    static const std::string& GetOfflineMaterialEarningsTotal();  // count and selected material's name
    static const std::string& GetOfflineTimetotal();              // fractional hours
    // The same texts for given figures: the welcome-back panel shows what was just paid, after the
    // payment has moved the last-play time to now.
    static const std::string& GetOfflineEarningsTotal(double cash);
    static const std::string& GetOfflineGemEarningsTotal(double gems);
    static const std::string& GetOfflineMaterialEarningsTotal(double blocks, ElementType element);
    static const std::string& GetOfflineTimetotal(double awaySeconds);

    // ---- Timers and bonuses ----
    // "Ready!" when no cooldown is left, else the time left as h:mm:ss (hours of the day only).
    static const std::string& GetOverDriveCooldown();
    static const std::string& GetAdDescription();
    static const std::string& GetGemAdDescription();
    // The bonus seconds left as m:ss (minutes of the hour only), no prefix or suffix.
    static const std::string& GetRemainingDamagebonusAdTime();
    static const std::string& GetRemainingGemBonusAdTime();

    // ---- General upgrade effects, current -> next level ----
    static const std::string& GetMaterialValue();
    static const std::string& GetTeethDamage();
    static const std::string& GetTeethGemDamage();
    static const std::string& GetIncreaseGemSpawnChance();
    static const std::string& GetIncreaseBombSpawnChance();
    static const std::string& GetOfflineGems();
    // The furnace upgrades' bonus shares now and one level higher, read from their sources in
    // GeneralUpgradeController (defined in progression/ProgressionTexts.cpp), and the same texts
    // for given shares.
    static const std::string& GetIncreaseMaterialFurnanceValue();
    static const std::string& GetIncreaseGrinderFurnanceValue();
    static const std::string& GetIncreaseMaterialFurnanceValue(float current, float next);
    static const std::string& GetIncreaseGrinderFurnanceValue(float current, float next);

    // Time forms of the timers, appended to `out`. Seconds are rounded to the nearest
    // millisecond, then fractions of a second are dropped; a negative time shows its magnitude.
    static void AppendHoursMinutesSeconds(std::string& out, double seconds);  // "1:04:59", hours 0..23
    static void AppendMinutesSeconds(std::string& out, double seconds);       // "4:59", minutes 0..59
};

static_assert(TextController::currentCash.starts_with(TextController::cashSprite));
static_assert(TextController::currentGem.starts_with(TextController::gemSprite));

}  // namespace game
