// The "+ n" texts of the general upgrades, through the real interface: they rise from the price button
// the way the field's floating texts do, and a hold that buys level after level writes one count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "interface/InterfaceFloatingText.h"
#include "interface/InterfaceSceneFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace game::testing {
namespace {

using Bomb = IncreaseBombSpawnChanceCalculations;

class PurchaseTextTest : public InterfaceSceneTest {
protected:
    void SetUp() override {
        InterfaceSceneTest::SetUp();
        SetWallet(0, 1e12);
        ASSERT_TRUE(Tap("GeneralUpgradesButton"));
        const pw::Camera* camera = pw::Camera::main();
        pixelsPerUnit = camera ? camera->pixelsPerUnit() : InterfaceFloatingText::kDefaultPixelsPerUnit;
        button = pw::ui::FindWidget(*scene, "BuyBombChanceButton").object->GetComponent<pw::RectTransform>();
    }

    std::vector<InterfaceFloatingText*> Showing() {
        std::vector<InterfaceFloatingText*> out;
        pw::GameObject* host = Find("FloatingTexts");
        for (pw::Transform* child : host->transform().children())
            if (child->gameObject().activeSelf())
                if (auto* t = child->gameObject().GetComponent<InterfaceFloatingText>()) out.push_back(t);
        return out;
    }
    static pw::Vec2 At(const InterfaceFloatingText& t) {
        return t.gameObject().GetComponent<pw::RectTransform>()->anchoredPosition;
    }
    static int Seconds(float s) { return static_cast<int>(s / kFrame + 0.5f); }

    float pixelsPerUnit = 0.f;
    pw::RectTransform* button = nullptr;
};

TEST_F(PurchaseTextTest, ATapsTextRisesOverItsPriceButtonForThreeSecondsAndLastsThreeAndAHalf) {
    ASSERT_TRUE(Tap("BuyBombChanceButton"));
    ASSERT_EQ(Bomb::Level(), 1.f);
    std::vector<InterfaceFloatingText*> shown = Showing();
    ASSERT_EQ(shown.size(), 1u);
    InterfaceFloatingText& text = *shown[0];
    EXPECT_EQ(text.label->text(), "+ 1");
    const pw::Rect price = button->GetWorldRect();
    const pw::Vec2 start = At(text);
    EXPECT_NEAR(start.x, price.center().x, 0.5f) << "from the price button";
    EXPECT_NEAR(start.y, price.center().y, 0.5f);

    // From the middle of the button to its top edge: never onto the row above and its price.
    const float rise = std::min(8.f * pixelsPerUnit, price.h * 0.5f);
    struct Case {
        float seconds;  // since the tap
        float risen;    // share of the whole rise
    };
    // Smooth ease: slow at both ends, half way at half time.
    const Case cases[] = {{0.375f, 0.0381f}, {1.5f, 0.5f}, {2.625f, 0.9619f}, {3.f, 1.f}, {3.375f, 1.f}};
    float elapsed = kFrame;  // the tap's own frame
    for (const Case& c : cases) {
        Frames(Seconds(c.seconds - elapsed));
        elapsed = c.seconds;
        ASSERT_EQ(Showing().size(), 1u) << c.seconds << " s";
        EXPECT_NEAR(start.y - At(text).y, c.risen * rise, 0.02f * rise) << c.seconds << " s";
    }
    EXPECT_LT(text.label->style.color.a, 0.1f) << "faded almost out";
    Frames(Seconds(3.5f - elapsed) + 1);
    EXPECT_TRUE(Showing().empty()) << "gone after 3.5 s";
}

TEST_F(PurchaseTextTest, AHoldWritesOneCountThatRisesOnlyOnceTheButtonIsLetGo) {
    ASSERT_TRUE(Press("BuyBombChanceButton"));
    pw::Vec2 start{0.f, 0.f};
    for (int f = 0; f < Seconds(6.f); ++f) {  // into the speed-up phase, short of the maximum
        Frames(1);
        const std::vector<InterfaceFloatingText*> shown = Showing();
        ASSERT_LE(shown.size(), 1u) << "frame " << f << ": one text for the whole hold";
        if (shown.empty()) continue;
        if (start == pw::Vec2{0.f, 0.f}) start = At(*shown[0]);
        EXPECT_NEAR(At(*shown[0]).y, start.y, 3.f) << "frame " << f << ": stays at the button while buying";
    }
    const float heldLevels = Bomb::Level();
    ASSERT_GT(heldLevels, 100.f) << "well into the speed-up phase";
    ASSERT_EQ(Showing().size(), 1u);
    InterfaceFloatingText& text = *Showing()[0];
    EXPECT_EQ(text.label->text(), "+ " + std::to_string(static_cast<int>(heldLevels)));

    Release("BuyBombChanceButton");  // the release's click adds one more level to the count
    Frames(1);
    ASSERT_EQ(Showing().size(), 1u);
    EXPECT_EQ(text.label->text(), "+ " + std::to_string(static_cast<int>(Bomb::Level())));
    Frames(Seconds(1.5f));
    const float rise = button->GetWorldRect().h * 0.5f;
    EXPECT_NEAR(start.y - At(text).y, 0.5f * rise, 0.05f * rise);

    // The next tap is a press of its own: a new text.
    ASSERT_TRUE(Tap("BuyBombChanceButton"));
    const std::vector<InterfaceFloatingText*> shown = Showing();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->label->text(), "+ 1");
}

}  // namespace
}  // namespace game::testing
