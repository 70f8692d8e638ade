#pragma once
// Texts of the online screens that the shared text table does not hold.
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kUnreadableSlotText = "(cannot be read)";
inline constexpr std::string_view kUnreadableOtherSaveText = "The other device's save cannot be read";
inline constexpr std::string_view kSlotConflictTitle = "Cloud save changed";
inline constexpr std::string_view kKeepThisGameText = "Keep this game";
inline constexpr std::string_view kLoadOtherGameText = "Load other save";
inline constexpr std::string_view kRecommendedText = "Recommended";
inline constexpr std::string_view kCloudColumnText = "Cloud";
inline constexpr std::string_view kLocalColumnText = "This device";
inline constexpr std::string_view kKeepRunningGameText = "Keep current";
inline constexpr std::string_view kCloseText = "Close";
inline constexpr std::string_view kPromoButtonText = "Promo Code";
inline constexpr std::string_view kForgotPasswordText = "Forgot password";
// A refusal that named fields of an account form: each reason stands under its field.
inline constexpr std::string_view kMarkedFieldsText = "Please correct the marked fields";
// An e-mail login whose password was right but whose device link failed.
inline constexpr std::string_view kLinkFailedText =
    "This device could not be linked to the account, try again";
// A silent re-login that landed in another account.
inline constexpr std::string_view kAccountSwitchedText =
    "Signed in to another account: its cloud saves are shown";
inline constexpr std::string_view kOtherDeviceColumnText = "Other device";
inline constexpr std::string_view kPlayTimeRowText = "Play time";
inline constexpr std::string_view kCashRowText = "Cash";
inline constexpr std::string_view kGemsRowText = "Gems";
inline constexpr std::string_view kElementsRowText = "Elements";
inline constexpr std::string_view kSavedAtRowText = "Saved";
inline constexpr std::string_view kDeviceRowText = "Device";
inline constexpr std::string_view kUnknownDeviceText = "unknown";

// Puts the slot name into the question unchanged: "Slot 2" gives "Another device has saved to Slot
// 2 since this device last loaded it." followed by the choice between the two games.
inline std::string SlotConflictText(const std::string& slot) {
    return "Another device has saved to " + slot +
           " since this device last loaded it. Keep this device's game there, or load the other save?";
}

}  // namespace game
