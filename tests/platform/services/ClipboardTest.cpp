/*
 * Checks that text put on the clipboard in a headless run reads back unchanged and that later text
 * replaces it.
 */
#include "platform/services/Clipboard.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

TEST(ClipboardTest, HeadlessBufferKeepsTheLastText) {
    Clipboard::SetText("ABCDEF0123");
    EXPECT_EQ(Clipboard::GetText(), "ABCDEF0123");
    Clipboard::SetText("");
    EXPECT_EQ(Clipboard::GetText(), "");
}

}  // namespace
}  // namespace pw
