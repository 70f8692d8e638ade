#include "online/OnlineErrors.h"

#include "online/OnlineTexts.h"
#include "platform/engine/NoCase.h"

namespace game {
namespace {

constexpr const char* kEmailText = "This email address is not valid";
constexpr const char* kPasswordText = "Password must be between 6 and 100 characters";
constexpr const char* kUsernameText = "Username must be between 3 and 20 letters or digits";

}  // namespace

FieldErrors ReadableFieldErrors(const pw::net::PlayFabError& error) {
    namespace e = pw::net::errors;
    FieldErrors out;
    switch (error.errorCode) {
        case e::kInvalidEmailAddress:
            out.email = kEmailText;
            return out;
        case e::kInvalidPassword:
            out.password = kPasswordText;
            return out;
        case e::kInvalidUsername:
            out.username = kUsernameText;
            return out;
        case e::kInvalidParams:
            break;
        default:
            return out;
    }
    if (!error.errorDetails.is_object()) return out;
    for (const auto& [field, reasons] : error.errorDetails.items()) {
        if (pw::EqualsNoCase(field, "Email"))
            out.email = kEmailText;
        else if (pw::EqualsNoCase(field, "Password"))
            out.password = kPasswordText;
        else if (pw::EqualsNoCase(field, "Username"))
            out.username = kUsernameText;
    }
    return out;
}

std::string ReadableBackendError(const pw::net::PlayFabError& error) {
    namespace e = pw::net::errors;
    if (error.errorCode >= 1 && error.errorCode <= 4) {
        if (error.error == "NoBackend") return "Online play is not set up in this build";
        return "No network connection";
    }
    if (e::IsThrottling(error)) return "Too many requests, try again in a moment";
    if (e::IsSessionLost(error)) return "The sign-in has expired, try again in a moment";
    switch (error.errorCode) {
        case e::kInvalidEmailOrPassword:
        case e::kAccountNotFound:
            return "Wrong email or password";
        case e::kEmailAddressNotAvailable:
            return "This email is already used by another account";
        case e::kUsernameNotAvailable:
            return "This username is already taken";
        case e::kInvalidEmailAddress:
            return kEmailText;
        case e::kInvalidPassword:
            return kPasswordText;
        case e::kInvalidUsername:
            return kUsernameText;
        case e::kInvalidParams:
            if (ReadableFieldErrors(error).Any()) return std::string(kMarkedFieldsText);
            return "The server did not accept this request";
        case e::kAccountAlreadyLinked:
            return "This account already has an email and password";
        case 1325:  // NoContactEmailAddressFound
            return "No account uses this email address";
        case e::kCouponCodeNotFound:
            return "This code does not exist";
        case e::kCouponAlreadyRedeemed:
            return "This code has already been used";
        default:
            break;
    }
    if (error.httpCode >= 500) return "The server is not available, try again later";
    return "Something went wrong (" + (error.error.empty() ? std::to_string(error.errorCode) : error.error) +
           ")";
}

}  // namespace game
