// Key names of the script player: what each stands for, and a clear refusal of the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"

namespace app {
namespace {

TEST(ScriptKeysTest, KeyNamesStandForTheEventsAKeyboardSends) {
    // A character of 0 means the key types nothing, and a function of 0 means it is not a function
    // key.
    struct Case {
        const char* name;
        pw::Key key;
        char32_t character;
        int function;
        bool ctrl, shift;
    };
    // "?" expects shift although the name doesn't mention it, and ctrl+s expects the plain letter
    // s with the ctrl flag, not a control character.
    const Case cases[] = {
        {"escape", pw::Key::Escape, 0, 0, false, false}, {"enter", pw::Key::Enter, 0, 0, false, false},
        {"back", pw::Key::Back, 0, 0, false, false},     {"1", pw::Key::Other, U'1', 0, false, false},
        {"m", pw::Key::Other, U'm', 0, false, false},    {"ctrl+s", pw::Key::Other, U's', 0, true, false},
        {"?", pw::Key::Other, U'?', 0, false, true},     {"f1", pw::Key::Other, 0, 1, false, false},
        {"f11", pw::Key::Other, 0, 11, false, false},    {"shift+tab", pw::Key::Tab, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pw::KeyEvent e;
        ASSERT_TRUE(ParseKeyName(c.name, e));
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.character, c.character);
        EXPECT_EQ(e.function, c.function);
        EXPECT_EQ(e.ctrl, c.ctrl);
        EXPECT_EQ(e.shift, c.shift);
        EXPECT_TRUE(e.down);
    }
    // Refused here are function numbers out of range, a modifier without a key, and a capital M,
    // although "m" is accepted.
    for (const char* bad : {"f13", "f0", "ctrl+", "M", "space", "ff1", "é"}) {
        pw::KeyEvent e;
        EXPECT_FALSE(ParseKeyName(bad, e)) << bad;
    }
    std::vector<ScriptCommand> out;
    std::string error;
    // The first line is valid, so the error has to count lines from 1 and name the second.
    EXPECT_FALSE(ParseScript("wait 1\nkey hyper\n", out, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // Emptied so that the count of 2 below comes from the second script alone.
    out.clear();
    EXPECT_TRUE(ParseScript("key f1\nkey ctrl+s\n", out, error)) << error;
    EXPECT_EQ(out.size(), 2u);
}

}  // namespace
}  // namespace app
