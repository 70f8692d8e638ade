/*
 * Checks a link against a strict set of rules and hands it to the desktop's xdg-open, or to a new
 * browser tab in the web build. Open runs the whole path: RejectionReason, then the dry-run
 * switch, then Launch. The last URL is recorded only after a dry run or a successful launch, so a
 * refused or failed one leaves the earlier value.
 */
#include "platform/services/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/services/Log.h"
#ifdef PEBBLEWICK_WEB
#include "platform/web/WebPlatform.h"
#endif

namespace pw {
namespace {

bool gDryRun = false;
std::string gLastOpened;

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// RFC 3986 unreserved and reserved characters, less '$' and '\'' which no link of the game
// needs unescaped and which are the most dangerous to any script further down the line.
bool IsUrlChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    // strchr also finds the terminating zero of its list, so a zero byte must be excluded
    // explicitly.
    return std::strchr("-._~:/?#[]@!&()*+,;=%", c) != nullptr && c != '\0';
}

// Safe for the log: printable ASCII only, shortened.
std::string Printable(const std::string& url) {
    // A rejected URL may hold line breaks or control codes that would garble the log. Each such
    // byte becomes a question mark, and at most 120 are shown.
    std::string out;
    for (unsigned char c : url.substr(0, 120)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    if (url.size() > 120) out += "...";
    return out;
}

// Double fork so the opener is not left as our zombie; a close-on-exec pipe tells the
// parent whether execvp succeeded.
bool Launch(const std::string& url) {
#ifdef PEBBLEWICK_WEB
    return web::OpenInNewTab(url);
#endif
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::fork() == 0) {
            ::setsid();
            char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            ::execvp("xdg-open", argv);
            // Reached only when execvp failed; a successful one closes the pipe and sends nothing.
            const int err = errno;
            [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The first child exits at once, so this wait is short and does not last as long as the
    // opener.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    do {
        // Blocks until errno arrives or every write end is closed, which is why the parent closed
        // its own end above.
        n = ::read(pipeFds[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (n == static_cast<ssize_t>(sizeof execError)) {
        Log::Warning(std::string("cannot start xdg-open: ") + std::strerror(execError));
        return false;
    }
    return true;
}

}  // namespace

// An empty result means the URL is accepted.
std::string UrlOpener::RejectionReason(const std::string& url) {
    if (url.empty()) return "empty URL";
    if (url.size() > kMaxUrlLength) return "URL too long";
    const auto colon = url.find(':');
    if (colon == std::string::npos) return "URL has no scheme";
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.rfind("//", 0) != 0 || rest.size() <= 2 || rest[2] == '/') return "web URL has no host";
    } else if (scheme == "mailto") {
        if (rest.empty()) return "mailto URL has no address";
    } else {
        return "scheme \"" + Printable(scheme) + "\" is not allowed (only http, https and mailto)";
    }
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!IsUrlChar(c)) return "URL contains a character that must be percent-encoded";
        // The length test comes first so that the two digits are never read past the end: in a URL
        // of 10 characters, a percent sign at index 8 is refused.
        if (c == '%' && (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(url[i + 2])))) {
            return "URL contains a malformed percent escape";
        }
    }
    return {};
}

bool UrlOpener::Open(const std::string& url) {
    const std::string reason = RejectionReason(url);
    if (!reason.empty()) {
        Log::Warning("not opening URL \"" + Printable(url) + "\": " + reason);
        return false;
    }
    // Tested after validation, so a dry run refuses the same URLs as a real one.
    if (gDryRun) {
        gLastOpened = url;
        return true;
    }
    if (!Launch(url)) return false;
    gLastOpened = url;
    return true;
}

void UrlOpener::SetDryRun(bool dryRun) {
    gDryRun = dryRun;
}
bool UrlOpener::DryRun() {
    return gDryRun;
}
const std::string& UrlOpener::LastOpenedUrl() {
    return gLastOpened;
}

}  // namespace pw
