/*
 * Turns a review request into opening the configured store page, and returns false without opening
 * anything when that setting is empty.
 */
#include "platform/services/InAppReview.h"

#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"

namespace pw {

bool InAppReview::RequestReview() {
    const std::string& url = Settings::Current().storePageUrl;
    if (url.empty()) {
        Log::Warning("No store page is configured (storePageUrl): the review request is dropped");
        return false;
    }
    return UrlOpener::Open(url);
}

}  // namespace pw
