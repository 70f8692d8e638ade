/*
 * Checks which links the opener accepts and which it refuses. Accepted links return true and are
 * remembered as the last opened URL; refused ones return false, log a warning and have a reason
 * that can be queried. The fixture turns on dry run before each test and silences the log's echo.
 */
#include "platform/services/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/Log.h"

namespace pw {
namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        UrlOpener::SetDryRun(true);
    }
    void TearDown() override {
        Log::RemoveAllReceivers();
        Log::SetEchoToStderr(true);
    }
};

TEST_F(UrlOpenerTest, WebAndMailLinksAreOpened) {
    // The scheme is matched without regard to case, parentheses are allowed in a query, and the
    // URL is remembered exactly as given.
    const std::vector<std::string> accepted = {
        "https://pebblewick.games/privacy",
        "HTTP://example.org/a?b=1&c=(2)#top",
        "mailto:support@pebblewick.games?subject=Pebblewick%20Support&body=App%20Version%3A%200.1.0%0D%0A",
    };
    for (const auto& url : accepted) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(UrlOpener::Open(url));
        EXPECT_EQ(UrlOpener::LastOpenedUrl(), url);
    }
}

TEST_F(UrlOpenerTest, OtherSchemesAndUnsafeTextAreRejectedWithAWarning) {
    const std::vector<std::string> rejected = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript:alert(1)",
        "https://x.example/$(reboot)",
        "https://x.example/`id`",
        "https://x.example/a;rm -rf ~",
        "https://x.example/it's",
        "https://x.example/a|b",
        "https://x.example/\nnext",
        "https://x.example/%zz",
        "https:///no-host",
        "mailto:",
        "--help",
        "",
    };
    int warnings = 0;
    Log::AddReceiver([&](const std::string&, const std::string&, LogKind kind) {
        if (kind == LogKind::Warning) ++warnings;
    });
    // Opening a valid link first gives the last opened URL a known value, so the final check can
    // show that no refused link replaced it.
    UrlOpener::Open("https://pebblewick.games/");
    for (const auto& url : rejected) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(UrlOpener::Open(url));
        EXPECT_FALSE(UrlOpener::RejectionReason(url).empty());
    }
    // Each refused Open warns once, and asking for the reason adds no warning.
    EXPECT_EQ(warnings, static_cast<int>(rejected.size()));
    EXPECT_EQ(UrlOpener::LastOpenedUrl(), "https://pebblewick.games/");
}

}  // namespace
}  // namespace pw
