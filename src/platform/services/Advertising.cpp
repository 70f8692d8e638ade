/*
 * Holds two independent start-up flags and the player's consent answer in one function-local
 * static. Nothing is written to disk, so each process starts with no answer.
 */
#include "platform/services/Advertising.h"

#include "platform/services/Log.h"

namespace pw {
namespace {

struct State {
    bool initialised = false;
    bool clientInitialised = false;
    // Three-valued: empty means not asked yet, which a caller can tell apart from a refusal
    // (false).
    std::optional<bool> consent;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

bool Advertising::IsInitialised() {
    return S().initialised;
}

void Advertising::Initialise() {
    if (S().initialised) return;
    S().initialised = true;
    Log::Info("Advertising service up (no adverts are shown)");
}

bool Advertising::IsNetworkClientInitialised() {
    return S().clientInitialised;
}

void Advertising::InitialiseNetworkClient() {
    S().clientInitialised = true;
}

void Advertising::GrantDataPrivacyConsent() {
    S().consent = true;
}

void Advertising::RevokeDataPrivacyConsent() {
    S().consent = false;
}

std::optional<bool> Advertising::DataPrivacyConsent() {
    return S().consent;
}

void Advertising::ResetForTests() {
    S() = State{};
}

}  // namespace pw
