#pragma once
// The in-app review dialog. The desktop has no store dialog of its own, so a review request opens
// the game's store page (the `storePageUrl` setting) in the browser.
namespace pw {

class InAppReview {
public:
    // True when the page was handed to the browser. The game relies on no result.
    static bool RequestReview();
};

}  // namespace pw
