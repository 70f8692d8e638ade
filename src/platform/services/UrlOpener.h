#pragma once
// Opens web links and e-mail drafts with the desktop's handler (xdg-open). Only http, https
// and mailto URLs made of RFC 3986 characters are passed on, as one argument to a directly
// executed program: no shell ever sees the text.
#include <string>

namespace pw {

class UrlOpener {
public:
    // True when the URL was accepted and the opener started (or, in dry run, recorded).
    // A rejected URL logs a warning and returns false.
    static bool Open(const std::string& url);

    // Empty when the URL may be opened, otherwise why not.
    static std::string RejectionReason(const std::string& url);

    // Headless runs and tests: record the URL instead of launching anything.
    static void SetDryRun(bool dryRun);
    static bool DryRun();
    static const std::string& LastOpenedUrl();

    static constexpr std::size_t kMaxUrlLength = 8192;
};

}  // namespace pw
