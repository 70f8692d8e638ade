// Rect layout: anchors, pivot, size and scale, inside the canvas and its safe area.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace {

using pw::Rect;
using pw::Vec2;
using uitest::UiFixture;

class LayoutTest : public UiFixture {};

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

TEST_F(LayoutTest, AnchorsPivotAndSizeInAParentRect) {
    // Sizes add sizeDelta to the span between the anchors, and the pivot then sets the origin. For
    // "stretch with insets" the width is 300 - 30 = 270, the pivot sits at 100 + 150 + 5 = 255,
    // and the left edge is 255 - 135 = 120. Y grows downwards.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // parent is (100, 200, 300 x 400)
    };
    const Case cases[] = {
        {"centred fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {200, 375, 100, 50}},
        {"top left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {110, 220, 50, 60}},
        {"bottom right, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 30}, {350, 560, 40, 30}},
        {"top centre, pivot top", {.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 15}, {200, 80}, {150, 215, 200, 80}},
        {"pivot off the anchor", {0, 0}, {0, 0}, {.5f, .5f}, {0, 0}, {20, 20}, {90, 190, 20, 20}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 200, 300, 400}},
        {"stretch with insets", {0, 0}, {1, 1}, {.5f, .5f}, {5, 0}, {-30, -40}, {120, 220, 270, 360}},
        {"horizontal band at the bottom", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 120}, {100, 480, 300, 120}},
        {"left half", {0, 0}, {.5f, 1}, {0, .5f}, {0, 0}, {0, 0}, {100, 200, 150, 400}},
    };
    auto* parent = pw::ui::CreateRect(root(), "Parent");
    PlaceAt(*parent, {100, 200}, {300, 400});
    auto* child = pw::ui::CreateRect(*parent, "Child");
    // One child is reused, so each case sets all five fields and nothing carries over from the
    // case before.
    for (const Case& c : cases) {
        child->anchorMin = c.anchorMin;
        child->anchorMax = c.anchorMax;
        child->pivot = c.pivot;
        child->anchoredPosition = c.position;
        child->sizeDelta = c.sizeDelta;
        ExpectRect(child->GetWorldRect(), c.expected, c.name);
    }
}

TEST_F(LayoutTest, StretchInsetsAndScaleAboutThePivotCarryToChildren) {
    auto* panel = pw::ui::CreateRect(root(), "Panel");
    // The insets are left, top, right and bottom: 540 - 20 - 20 = 500 wide and 960 - 40 - 60 = 860
    // high.
    panel->Stretch(20, 40, 20, 60);
    ExpectRect(panel->GetWorldRect(), {20, 40, 500, 860}, "stretched panel");

    auto* window = pw::ui::CreateRect(root(), "Window");
    window->Place({.5f, .5f}, {0, 0}, {200, 100});  // centred on (270, 480)
    auto* inner = pw::ui::CreateRect(*window, "Inner");
    inner->Place({0, 0}, {0, 0}, {100, 50});  // top-left quarter of the window
    // Unscaled, the window starts at (170, 430). Halved about its centre (270, 480) it measures
    // 100 x 50 and starts at (220, 455).
    window->transform().setLocalScale({0.5f, 0.5f});
    ExpectRect(window->GetWorldRect(), {220, 455, 100, 50}, "window scaled about its centre");
    // The child keeps its place in the window's corner, and its 100 x 50 shrinks to 50 x 25
    // although its own scale was not touched.
    ExpectRect(inner->GetWorldRect(), {220, 455, 50, 25}, "child follows the scale");
}

TEST_F(LayoutTest, SafeAreaFollowsTheScreenAndDrawOrderIsHierarchyOrder) {
    canvas->SetScreenSize({1080, 1920});
    // The safe area is given in screen pixels and comes back divided by the scale factor of 2: 96
    // becomes 48, and 1776 becomes 888.
    canvas->SetSafeArea(pw::Rect(0, 96, 1080, 1920 - 96 - 48));  // a notch and a home bar
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
    ExpectRect(canvas->safeArea()->GetWorldRect(), {0, 48, 540, 888}, "safe area in canvas pixels");

    // A wider window gives the canvas more room, never less than the reference size.
    canvas->SetScreenSize({1200, 960});
    // The smaller ratio wins: 1200 / 540 is above 2, but 960 / 960 is 1, so the extra width
    // becomes canvas space instead of larger widgets.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
    EXPECT_FLOAT_EQ(canvas->canvasSize().x, 1200.f);

    canvas->SetScreenSize({540, 960});
    canvas->SetSafeArea({});
    auto* below = pw::ui::CreateImage(root(), "Below", pw::Color::White());
    auto* above = pw::ui::CreateImage(root(), "Above", pw::Color::White());
    below->rectTransform()->Place({0, 0}, {0, 0}, {100, 100});
    // The two images overlap from 50 to 100 on both axes. The point (75, 75) lies in both, (25,
    // 25) only in the lower one and (300, 300) in neither.
    above->rectTransform()->Place({0, 0}, {50, 50}, {100, 100});
    EXPECT_EQ(canvas->Raycast({75, 75}), &above->gameObject()) << "the later sibling is drawn on top";
    EXPECT_EQ(canvas->Raycast({25, 25}), &below->gameObject());
    // An inactive object must stop blocking the one beneath it.
    above->gameObject().SetActive(false);
    EXPECT_EQ(canvas->Raycast({75, 75}), &below->gameObject());
    EXPECT_EQ(canvas->Raycast({300, 300}), nullptr);
}

}  // namespace
