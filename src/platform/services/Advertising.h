#pragma once
// The advertising layer. The game shows no adverts: bringing the service up and telling it the
// player's data-privacy answer are all it does, and the answer is what it remembers for the run.
#include <optional>

namespace pw {

class Advertising {
public:
    static bool IsInitialised();
    static void Initialise();
    static bool IsNetworkClientInitialised();
    static void InitialiseNetworkClient();

    // The player's answer on personalised adverts.
    static void GrantDataPrivacyConsent();
    static void RevokeDataPrivacyConsent();
    // nullopt until either was called.
    static std::optional<bool> DataPrivacyConsent();

    static void ResetForTests();
};

}  // namespace pw
