#pragma once

namespace game {

// Damage and cash factors that the balance formulas multiply in but do not own. Each is read through
// a source function that its owning subsystem installs when it comes up; until one is installed the
// factor is 1, which is also its value when the owning upgrade or bonus is inactive.
//
//   AdDamageMultiplier           advert bonus: AdController.GetDamageMultiplier(), set by the advert
//                                subsystem
//   OverDriveDamageMultiplier    OverDriveController.GetOverDriveDamageMultiplier() (5 while an
//                                overdrive runs), set by the overdrive subsystem
//   MaterialFurnanceAppliedEffect  MaterialFurnanceController.AppliedEffect, set by the furnaces
//   GrinderFurnanceAppliedEffect   GrinderFurnanceController.AppliedEffect, set by the furnaces
//
// Sources are plain function pointers so that reading a factor costs one indirect call and the balance
// code needs no headers of the subsystems that set them. Passing nullptr restores the factor 1.
class ExternalMultipliers {
public:
    using Source = double (*)();

    ExternalMultipliers() = delete;

    static double AdDamageMultiplier();
    static double OverDriveDamageMultiplier();
    static double MaterialFurnanceAppliedEffect();
    static double GrinderFurnanceAppliedEffect();

    static void SetAdDamageMultiplierSource(Source source);
    static void SetOverDriveDamageMultiplierSource(Source source);
    static void SetMaterialFurnanceAppliedEffectSource(Source source);
    static void SetGrinderFurnanceAppliedEffectSource(Source source);

    // Back to factor 1 everywhere (scene teardown, tests).
    static void ResetAll();
};

}  // namespace game
