#include "widgets/BoilerPlateTextController.h"

#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"

namespace game {

namespace {

bool IsWebLink(const std::string& url) {
    return (url.starts_with("https://") || url.starts_with("http://")) &&
           pw::UrlOpener::RejectionReason(url).empty();
}

}  // namespace

std::string BoilerPlateTextController::BlueLink(std::string_view url, std::string_view visibleText) {
    std::string text = "<color=blue>";
    text.append(visibleText);
    text.append("</color>");
    const std::string address(url);
    // RFC 3986 characters exclude quotes and angle brackets, so an accepted address cannot break the tag.
    if (!IsWebLink(address)) return text;
    return "<link=\"" + address + "\">" + text + "</link>";
}

std::string BoilerPlateTextController::RecoveryFailed() {
    return "Recovery failed, please contact support at " + pw::Settings::Current().supportEmail;
}

std::string BoilerPlateTextController::ConsentAdmobBodyNo() {
    return "\tOur ad provider will collect contextual information to show non-personalized ads. A unique "
           "identifier is still collected, but it's not used to show personalized ads. Here're their "
           "policies: " +
           BlueLink(pw::Settings::Current().adNetworkPrivacyUrl, "AdMob") + ".";
}

std::string BoilerPlateTextController::ConsentAdmobBodyYes() {
    return "You will receive relevant ads! Our ad provider will collect data and use a unique identifier on "
           "your device. You can review their policies:  " +
           BlueLink(pw::Settings::Current().adNetworkPrivacyUrl, "AdMob") + ".";
}

std::string BoilerPlateTextController::ConsentBody() {
    return "This app collects certain information about your use of our app that we would like your "
           "permission "
           "to use for advertising, analytics and notification purposes. We strictly follow our " +
           BlueLink(pw::Settings::Current().privacyUrl, "Privacy Policy") +
           " to access and process your information. Consent is optional, and you may use the app without "
           "granting consent.";
}

}  // namespace game
