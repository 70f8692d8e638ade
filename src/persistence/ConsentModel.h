#pragma once

#include <optional>
#include <string>

namespace game {

// The player's answers on the consent screen, with the texts exactly as they were shown, so
// that what was agreed to can be shown again later. A record has none until the screen is
// first finished.
struct ConsentModel {
    bool ConsentFinished = false;
    bool AdmobConsent = false;  // consent to personalised adverts
    std::optional<std::string> ConsentDescription;
    std::optional<std::string> ConsentFooter;
    std::optional<std::string> AdMobConsentDescription;

    bool operator==(const ConsentModel&) const = default;
};

}  // namespace game
