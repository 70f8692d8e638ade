#pragma once
// Plain texts of the account, cloud-save, promo-code and consent screens. The screens read the entries
// directly; the few that carry a configured address (support e-mail, privacy-policy links) are built
// from the current settings when asked for.
#include <string>
#include <string_view>

namespace game {

class BoilerPlateTextController {
public:
    BoilerPlateTextController() = delete;

    // Separator of the account screens, e.g. between PlayFabIdText and the id.
    static constexpr char spaceChar = ' ';

    static constexpr std::string_view AccountText = "Account";
    static constexpr std::string_view CreateAccountText = "Create Account";
    static constexpr std::string_view CreatePlayFabPrompt =
        "Create a Playfab account or log in to sync your saves across all devices!";
    static constexpr std::string_view DefaultText = "Default";
    static constexpr std::string_view DeleteCloudSaveText = "Delete Cloud Save";
    static constexpr std::string_view DeleteCloudSaveWarningText =
        "Are you sure? The save will be permanently deleted.";
    static constexpr std::string_view DeleteText = "Delete";
    static constexpr std::string_view EmailText = "Email...";
    static constexpr std::string_view EnterCodeText = "Enter code...";
    static constexpr std::string_view ExitMosswhirlButton = "Exit Game";
    static constexpr std::string_view LoadCloudSaveText = "Load Cloud Save";
    static constexpr std::string_view LoginFailedText = "Login failed";
    static constexpr std::string_view LoginText = "Login";
    static constexpr std::string_view NewGameText = "New Game";
    static constexpr std::string_view NotLoggedIntoPlayfabText = "Not logged into playfab";
    static constexpr std::string_view PasswordText = "Password...";
    static constexpr std::string_view PlayFabIdText = "Playfab ID:";
    static constexpr std::string_view PromoCodeInvalid = "Code was invalid or something went wrong";
    static constexpr std::string_view PromoCodeText = "Promo Code";
    static constexpr std::string_view PromoCodeTitle = "Redeem promo code";
    static constexpr std::string_view RecoveryEmailText = "Recovery Email";
    static constexpr std::string_view Redeem = "Redeem";
    static constexpr std::string_view RenameFileText = "Rename";
    static constexpr std::string_view SendRecoveryEmail = "Send Recovery Email";
    static constexpr std::string_view UserNameText = "Username (Optional)...";
    static constexpr std::string_view UsernameLength = "Username must be at least 3 characters";
    static constexpr std::string_view ValidationNullEmailText = "Email cannot be empty";
    static constexpr std::string_view ValidationNullPasswordText = "Password cannot be empty";
    static constexpr std::string_view ValidationPasswordLength = "Password must be at least 6 characters";
    static constexpr std::string_view LoadingCloudSave = "Loading cloud save";
    static constexpr std::string_view NoCloudSaveFound = "Loading cloud save failed";
    static constexpr std::string_view ConsentAccept = "\tAccept";
    static constexpr std::string_view ConsentAdmobTitle = "AdMob";
    static constexpr std::string_view ConsentFacebookBody =
        "We use Facebook Analytics to measure the effectiveness of ad campaigns and to collect some "
        "analytical "
        "information.";
    static constexpr std::string_view ConsentFacebookTitle = "Facebook Analytics";
    static constexpr std::string_view ConsentFirebaseBody =
        "We use Firebase Analytics service to collect certain analytical information (like crash reports) "
        "necessary for us to improve this app.";
    static constexpr std::string_view ConsentFirebaseTitle = "FireBase Analytics";
    static constexpr std::string_view ConsentFooter =
        "Click the below button to confirm your consent. You can change this consent at any time in the "
        "\"Settings\" page of this app.";
    static constexpr std::string_view ConsentTitle = "Consent Required";

    // "Recovery failed, please contact support at " and the configured support address.
    static std::string RecoveryFailed();
    // The consent bodies, with the configured privacy-policy pages behind their blue link words: the ad
    // network's page (AdMob) and the game's own (Privacy Policy). A configured address that is not a
    // plain http(s) link is left out and the word shows without a link.
    static std::string ConsentAdmobBodyNo();
    static std::string ConsentAdmobBodyYes();
    static std::string ConsentBody();

    // A link tag around blue `visibleText` pointing at `url`, or only the blue text when `url` cannot
    // be opened safely as a link.
    static std::string BlueLink(std::string_view url, std::string_view visibleText);
};

}  // namespace game
