/*
 * Holds four replaceable sources of multipliers, so code that needs a factor can read it without
 * knowing who supplies it. The getters ask the source on each read and cache nothing, so a change
 * in the source shows at once.
 */
#include "balance/ExternalMultipliers.h"

namespace game {
namespace {

ExternalMultipliers::Source adDamageSource = nullptr;
ExternalMultipliers::Source overDriveDamageSource = nullptr;
ExternalMultipliers::Source materialFurnanceSource = nullptr;
ExternalMultipliers::Source grinderFurnanceSource = nullptr;

double Read(ExternalMultipliers::Source source) {
    // 1.0 is the neutral factor: with no source set, multiplying by the result changes nothing.
    return source ? source() : 1.0;
}

}  // namespace

double ExternalMultipliers::AdDamageMultiplier() {
    return Read(adDamageSource);
}
double ExternalMultipliers::OverDriveDamageMultiplier() {
    return Read(overDriveDamageSource);
}
double ExternalMultipliers::MaterialFurnanceAppliedEffect() {
    return Read(materialFurnanceSource);
}
double ExternalMultipliers::GrinderFurnanceAppliedEffect() {
    return Read(grinderFurnanceSource);
}

// As with the other setters, a later call replaces the earlier source, and null brings back 1.0.
void ExternalMultipliers::SetAdDamageMultiplierSource(Source source) {
    adDamageSource = source;
}
void ExternalMultipliers::SetOverDriveDamageMultiplierSource(Source source) {
    overDriveDamageSource = source;
}
void ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource(Source source) {
    materialFurnanceSource = source;
}
void ExternalMultipliers::SetGrinderFurnanceAppliedEffectSource(Source source) {
    grinderFurnanceSource = source;
}

// Clears state shared by the whole process; sources must be set again afterwards to have an
// effect.
void ExternalMultipliers::ResetAll() {
    adDamageSource = nullptr;
    overDriveDamageSource = nullptr;
    materialFurnanceSource = nullptr;
    grinderFurnanceSource = nullptr;
}

}  // namespace game
