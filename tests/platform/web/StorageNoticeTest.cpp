// The browser's save notices: a refused write is said for as long as it holds; a browser that
// did not grant persistent storage gets the notice once a session, for its time on screen,
// and a granted one never.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/StorageNotice.h"

namespace {

using pw::web::StorageNotice;

// One frame: how long it lasted, whether the last write was refused, and what the status line
// must say after it ("" nothing, "kept" the notice, "refused" the refused write); `marks`
// when the page must record the session as told on this frame; `covered` when a panel or a
// button lies where the line shows.
struct Frame {
    double seconds;
    bool refused;
    const char* says;
    bool marks = false;
    bool covered = false;
};

struct Case {
    const char* name;
    bool answered;
    bool kept;
    bool told;
    std::vector<Frame> frames;
};

std::string Said(const std::string& text) {
    if (text.empty()) return "";
    if (text == pw::web::kStorageNotKeptText) return "kept";
    if (text == pw::web::kStorageRefusedText) return "refused";
    return "other: " + text;
}

TEST(StorageNoticeTest, TellsOncePerSessionWherePersistenceIsNotGranted) {
    constexpr double shown = StorageNotice::kShownSeconds;
    const std::vector<Case> cases = {
        {"granted: never", true, true, false, {{0.016, false, ""}, {shown, false, ""}, {1, false, ""}}},
        {"not granted: from the first frame, for its time on screen",
         true,
         false,
         false,
         {{0.016, false, "kept", true},
          {shown / 2, false, "kept"},
          {shown / 2 - 0.01, false, "kept"},
          {0.02, false, ""},
          {60, false, ""}}},
        {"not granted, told earlier this session: not again",
         true,
         false,
         true,
         {{0.016, false, ""}, {1, false, ""}}},
        {"granted but told earlier: nothing", true, true, true, {{0.016, false, ""}}},
        {"no answer yet: nothing, and no time counted",
         false,
         false,
         false,
         {{shown * 2, false, ""}, {shown * 2, false, ""}}},
        // The first frame only puts it up: a long first frame (the game's warm-up) does not
        // eat the time on screen.
        {"a long first frame does not count",
         true,
         false,
         false,
         {{5.0, false, "kept", true}, {shown - 0.5, false, "kept"}, {1.0, false, ""}}},
        {"a refused write goes first, and the notice shows again once writes succeed",
         true,
         false,
         false,
         {{0.016, true, "refused", true}, {1, true, "refused"}, {1, false, "kept"}, {shown, false, ""}}},
        {"a refused write is said where persistence was granted",
         true,
         true,
         false,
         {{0.016, true, "refused"}, {shown * 2, true, "refused"}, {0.016, false, ""}}},
        // The first start's consent panel has its button where the line shows: the notice
        // waits for the field, and is marked as told only once it has been seen.
        {"waits while the interface covers its place, and its time stands still",
         true,
         false,
         false,
         {{0.016, false, "", false, true},
          {shown * 2, false, "", false, true},
          {0.016, false, "kept", true},
          {shown - 1, false, "kept"},
          {5, false, "", false, true},
          {0.5, false, "kept"},
          {0.6, false, ""},
          {0.016, false, ""}}},
        {"a refused write shows over the interface too",
         true,
         true,
         false,
         {{0.016, true, "refused", false, true}}},
        {"a time going backwards does not lengthen it",
         true,
         false,
         false,
         {{0.016, false, "kept", true}, {-100, false, "kept"}, {shown, false, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageNotice notice;
        if (c.answered) notice.Answer(c.kept, c.told);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Frame& f = c.frames[i];
            EXPECT_EQ(notice.Advance(f.seconds, !f.covered), f.marks);
            EXPECT_EQ(Said(notice.Text(f.refused)), f.says);
        }
    }
}

TEST(StorageNoticeTest, TheFirstAnswerStands) {
    // Asked again later (a second request answered differently): neither starts nor stops it.
    StorageNotice granted;
    granted.Answer(true, false);
    granted.Answer(false, false);
    EXPECT_FALSE(granted.Advance(0.016, true));
    EXPECT_FALSE(granted.Showing());

    StorageNotice refused;
    refused.Answer(false, false);
    EXPECT_TRUE(refused.Advance(0.016, true));
    refused.Answer(true, true);
    EXPECT_TRUE(refused.Showing());
    EXPECT_FALSE(refused.Advance(0.016, true));  // marked once only
}

}  // namespace
