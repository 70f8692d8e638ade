// Text entry, slider, dropdown, toggle and the cancel key driven through the engine's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WindowToggle.h"

namespace {

using pw::Key;
using pw::Vec2;

// Builds single widgets directly under the canvas's safe area and sends keys through the engine,
// so focus and key routing are exercised along with the widget.
class WidgetsTest : public uitest::UiFixture {
protected:
    template <class T>
    T* Make(const char* name, Vec2 topLeft, Vec2 size) {
        // The rect is placed before the component is added, so the widget already has its final
        // size when it is attached.
        auto* rt = pw::ui::CreateRect(root(), name);
        PlaceAt(*rt, topLeft, size);
        return rt->gameObject().AddComponent<T>();
    }
    // Returns whether the UI took the key; false means it is left for the game.
    bool Press(Key k) {
        pw::KeyEvent e;
        e.key = k;
        return engine.DispatchKey(e);
    }
};

// One field goes through the whole test, so its text, caret and focus carry over from step to step
// and the order of the steps matters.
TEST_F(WidgetsTest, InputFieldTypesDeletesLimitsAndMasks) {
    auto* field = Make<pw::InputField>("Password", {20, 20}, {400, 60});
    std::vector<std::string> ended, submitted;
    field->onEndEdit.AddListener([&](std::string_view t) { ended.emplace_back(t); });
    field->onSubmit.AddListener([&](std::string_view t) { submitted.emplace_back(t); });

    EXPECT_FALSE(engine.DispatchText("x")) << "nothing focused: typing is not ours";
    EXPECT_FALSE(Press(Key::Escape));
    Tap({100, 50});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(engine.DispatchText("héllo"));
    EXPECT_EQ(field->text(), "héllo");
    // Typing left the caret at the end. Two steps left put it between the two l's, "hél|lo", which
    // is where the underscore goes in.
    Press(Key::Left);
    Press(Key::Left);
    engine.DispatchText("_");
    EXPECT_EQ(field->text(), "hél_lo");
    // Back to the end of six characters; four backspaces take "o", "l", "_" and "l" and leave
    // "hé". The next one must remove both UTF-8 bytes of the é, or a broken sequence would stay
    // behind.
    Press(Key::End);
    Press(Key::Backspace);
    Press(Key::Backspace);
    Press(Key::Backspace);
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "hé") << "backspace removes whole characters";
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "h");

    field->characterLimit = 6;
    // The "h" already counts as one, so five of the eight typed characters fit. In bytes the
    // result is 11 long. SetText is cut to the same limit: ten letters become six.
    engine.DispatchText("ëëëëëëëë");
    EXPECT_EQ(field->text(), "hëëëëë") << "the limit counts characters, not bytes";
    field->SetText("abcdefghij");
    EXPECT_EQ(field->text(), "abcdef");

    // Only displayText is masked, one star per character: "pässwd" has 7 bytes but shows 6 stars.
    // The listeners below still receive the real text.
    field->contentType = pw::InputField::ContentType::Password;
    EXPECT_EQ(field->displayText(), "******");
    field->SetText("pässwd");
    EXPECT_EQ(field->displayText(), "******");

    // Enter submits, ends the edit and drops the focus, with one event of each kind. The SetText
    // calls made while the field was focused have raised neither.
    EXPECT_TRUE(Press(Key::Enter));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submitted, (std::vector<std::string>{"pässwd"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"pässwd"}));

    // Content types filter what can be typed; a tap elsewhere ends the edit.
    field->contentType = pw::InputField::ContentType::IntegerNumber;
    // The six characters accepted below show that a limit of 0 does not mean an empty field.
    field->characterLimit = 0;
    field->SetText("");
    Tap({100, 50});
    // Only a leading minus and digits pass: "a", the second "-" and "." are dropped one by one,
    // and the digits around them are kept.
    engine.DispatchText("-12a3-4.5");
    EXPECT_EQ(field->text(), "-12345");
    Tap({500, 900});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "-12345");
    field->contentType = pw::InputField::ContentType::EmailAddress;
    // The filter also applies to text set from code; here it removes the space.
    field->SetText("a b@c.de");
    EXPECT_EQ(field->text(), "ab@c.de");
}

TEST_F(WidgetsTest, SliderFollowsTheDragAndClampsToItsRange) {
    // 200 px stand for a range of 10, so x = 150 gives 50 / 200 * 10 = 2.5 and x = 250 gives 7.5.
    auto* slider = Make<pw::Slider>("Volume", {100, 400}, {200, 40});  // x 100..300
    slider->SetRange(0.f, 10.f);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Down({150, 420});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    Move({250, 420});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    Move({400, 300});  // past the end and off the slider: still dragging, clamped
    EXPECT_FLOAT_EQ(slider->value(), 10.f);
    // Letting go at the same spot changes nothing, so the list ends with a single 10.
    Up({400, 300});
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10.f}));

    slider->wholeNumbers = true;
    // Tap sends a down and an up, yet the value changes just once. That is the fourth entry in
    // values; the silent set after it is clamped to 0 and adds none.
    Tap({163, 420});  // 3.15 -> 3
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    slider->SetValueWithoutNotify(-5.f);
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_EQ(values.size(), 4u);

    slider->draggable = false;  // a progress bar: no input, taps pass through
    EXPECT_FALSE(Tap({250, 420}));
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
}

TEST_F(WidgetsTest, DropdownOpensChoosesAndCloses) {
    // The control covers y 100 to 150. Three rows of 50 px make the list 150 px high, down to y =
    // 300.
    auto* dd = Make<pw::Dropdown>("Elements", {100, 100}, {300, 50});
    for (const char* name : {"Sodium", "Graphite", "Lithium"}) dd->AddOption(name);
    EXPECT_EQ(dd->value(), 0);
    std::vector<int> changes;
    dd->onValueChanged.AddListener([&](int v) { changes.push_back(v); });

    Tap({250, 125});
    ASSERT_TRUE(dd->IsExpanded());
    const pw::Rect list = dd->ListRect();
    EXPECT_FLOAT_EQ(list.y, 150.f) << "opens below the control";
    EXPECT_FLOAT_EQ(list.h, 150.f);
    // 150 + 100 + 25 = 275 is the middle of the third row, which is index 2.
    Tap({250, list.y + 50 * 2 + 25});  // third row
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));

    // A tap outside closes the list unchanged and goes no further; so does Escape.
    Tap({250, 125});
    // The point lies outside both control and list, so a taken tap means the open list itself
    // swallowed it.
    EXPECT_TRUE(Tap({500, 900}));
    EXPECT_FALSE(dd->IsExpanded());
    Tap({250, 125});
    EXPECT_TRUE(Press(Key::Escape));
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);

    // Moving silently to 1 makes the clamped SetValue(7) a real change from 1 to 2, which accounts
    // for the second 2 in changes.
    dd->SetValueWithoutNotify(1);
    dd->SetValue(7);  // clamped to the last option
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2, 2}));
    dd->ClearOptions();
    EXPECT_EQ(dd->value(), -1);
}

TEST_F(WidgetsTest, EscapePressesTheTopmostCancelButtonAndBackLeavesItToTheGame) {
    // Two windows, each with a cancel button; the later one is drawn on top.
    std::vector<std::string> closed;
    pw::WindowToggle* windows[2];
    pw::Button* cancels[2];
    for (int i = 0; i < 2; ++i) {
        auto* rt = pw::ui::CreateRect(root(), "Window" + std::to_string(i));
        windows[i] = rt->gameObject().AddComponent<pw::WindowToggle>();
        cancels[i] = pw::ui::CreateButton(*rt, "Close" + std::to_string(i), "x", pw::Color::Hex(0x884444));
        cancels[i]->cancel = true;
        // i is captured by value because the loop variable is gone by the time a click arrives;
        // the arrays and the list outlive the clicks and are captured by reference.
        cancels[i]->onClick.AddListener([&, i] {
            closed.push_back("window" + std::to_string(i));
            windows[i]->Close();
        });
        // Created after the cancel button in the same window, so Escape has to go by the cancel
        // flag and not by the order of creation.
        pw::ui::CreateButton(*rt, "Other" + std::to_string(i), "ok", pw::Color::Hex(0x448844));
    }
    EXPECT_FALSE(Press(Key::Back)) << "the system back button is the game's business";
    EXPECT_TRUE(closed.empty());

    EXPECT_TRUE(Press(Key::Escape));
    EXPECT_EQ(closed, (std::vector<std::string>{"window1"}));
    // No frame has run since the first Escape, so window1 is still active and closing, and its
    // cancel button must already be passed over.
    EXPECT_TRUE(Press(Key::Escape)) << "the top window is closing: the one below is next";
    EXPECT_EQ(closed, (std::vector<std::string>{"window1", "window0"}));
    // Half a second lets both closings finish.
    Frames(30);
    EXPECT_FALSE(Press(Key::Escape)) << "nothing left to close: the game decides";

    windows[0]->Open();
    cancels[0]->setInteractable(false);
    EXPECT_FALSE(Press(Key::Escape)) << "a dimmed cancel button is not pressed";
    EXPECT_EQ(closed.size(), 2u);
}

TEST_F(WidgetsTest, ToggleFlipsOnTap) {
    auto* toggle = Make<pw::Toggle>("Sound", {10, 10}, {100, 50});
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // Two taps on the same spot switch it on and off again. The silent set then turns it on
    // without a third entry in seen.
    Tap({50, 35});
    Tap({50, 35});
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->isOn());
}

}  // namespace
