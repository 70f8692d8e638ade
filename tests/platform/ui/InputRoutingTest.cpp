// Pointer routing: taps reach buttons, miss the interface and fall through, and a press
// reports down, exit, enter and up in the order a finger makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"

namespace {

using pw::Vec2;

// Records the button's events in one shared log, so a test can compare their order across event
// types. Entries do not say which button they came from.
class InputRoutingTest : public uitest::UiFixture {
protected:
    pw::Button* button = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        // The base set-up has to run first, because root() is used right after it.
        UiFixture::SetUp();
        button = pw::ui::CreateButton(root(), "BuyButton", "Buy", pw::Color::Hex(0x3366CC));
        PlaceAt(*button->rectTransform(), {100, 100}, {200, 80});  // centre (200, 140)
        Listen(*button);
    }
    // Enter events are not logged; tests infer them from a later exit.
    void Listen(pw::Button& b) {
        b.onClick.AddListener([this] { log.push_back("click"); });
        b.onPointerDown.AddListener([this] { log.push_back("down"); });
        b.onPointerUp.AddListener([this] { log.push_back("up"); });
        b.onPointerExit.AddListener([this] { log.push_back("exit"); });
    }
    using Log = std::vector<std::string>;
};

TEST_F(InputRoutingTest, TapOnButtonClicksAndTapElsewhereFallsThrough) {
    EXPECT_TRUE(Tap({200, 140}));
    // The click follows the up, and the exit comes last because a lifted finger is no longer over
    // anything.
    EXPECT_EQ(log, (Log{"down", "up", "click", "exit"}));

    log.clear();
    EXPECT_FALSE(Down({400, 600})) << "nothing of the interface there: the play field gets it";
    EXPECT_FALSE(Up({400, 600}));
    EXPECT_TRUE(log.empty());

    // The caption label is not a target of its own: a tap on it is the button's.
    EXPECT_TRUE(Tap({110, 105}));
    EXPECT_EQ(log.back(), "exit");
    EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 1);
}

TEST_F(InputRoutingTest, DraggingOffReportsExitAndReleaseOutsideDoesNotClick) {
    Down({200, 140});
    Move({210, 150});
    EXPECT_EQ(log, (Log{"down"})) << "still over the button";
    Move({200, 400});
    EXPECT_EQ(log, (Log{"down", "exit"}));
    Move({200, 140});  // back over it: a later leave counts again
    // A second exit can be reported only if the move back onto the button was noticed.
    Move({500, 140});
    EXPECT_EQ(log, (Log{"down", "exit", "exit"}));
    Up({500, 140});
    EXPECT_EQ(log, (Log{"down", "exit", "exit", "up"})) << "released outside: no click";

    // Moving the pointer with nothing pressed is not the interface's business.
    EXPECT_FALSE(Move({200, 140}));
}

TEST_F(InputRoutingTest, NonInteractableButtonTakesTheTapButIgnoresIt) {
    button->setInteractable(false);
    EXPECT_TRUE(Tap({200, 140})) << "a dimmed button still covers the play field";
    EXPECT_TRUE(log.empty());
    // Pressing from code obeys the same rule as a finger.
    button->Press();
    EXPECT_TRUE(log.empty());

    // Becoming non-interactable during a hold still ends the hold.
    button->setInteractable(true);
    Down({200, 140});
    button->setInteractable(false);
    // The release still reports up and exit, so whoever reacted to the down can finish, but no
    // click follows.
    Up({200, 140});
    EXPECT_EQ(log, (Log{"down", "up", "exit"}));
}

TEST_F(InputRoutingTest, PointerHandlerSeesEveryPressFirstWhateverTheButtonsState) {
    struct Recorder : pw::ButtonPointerHandler {
        std::vector<std::string>* log;
        void OnPointerDown(const pw::PointerEventData&) override { log->push_back("h-down"); }
        void OnPointerUp(const pw::PointerEventData&) override { log->push_back("h-up"); }
        void OnPointerExit(const pw::PointerEventData&) override { log->push_back("h-exit"); }
    } handler;
    handler.log = &log;
    // The button keeps a raw pointer to a local object, so it is cleared at the end of the test,
    // before the handler goes out of scope.
    button->pointerHandler = &handler;

    button->setInteractable(false);
    Down({200, 140});
    Move({200, 400});
    Up({200, 400});
    EXPECT_EQ(log, (Log{"h-down", "h-exit", "h-up"})) << "a dimmed button's listeners hear nothing";

    log.clear();
    button->setInteractable(true);
    EXPECT_TRUE(Tap({200, 140}));
    // For each event the handler runs before the listeners. Click has no handler method, so it
    // appears once.
    EXPECT_EQ(log, (Log{"h-down", "down", "h-up", "up", "click", "h-exit", "exit"}));
    button->pointerHandler = nullptr;
}

TEST_F(InputRoutingTest, RemovedListenersStayQuietAndPanelsCanClearAll) {
    int extra = 0;
    const auto handle = button->onClick.AddListener([&] { ++extra; });
    Tap({200, 140});
    // The handle removes just this listener. The second tap leaves extra at 1, while the listeners
    // from SetUp remain until RemoveAllListeners.
    button->onClick.RemoveListener(handle);
    Tap({200, 140});
    EXPECT_EQ(extra, 1);
    button->RemoveAllListeners();
    log.clear();
    Tap({200, 140});
    EXPECT_TRUE(log.empty());
}

TEST_F(InputRoutingTest, ScrollingAListUnderAButtonEndsThePressWithoutClick) {
    auto* list = root()
                     .gameObject()
                     .scene()
                     .CreateGameObject("List", &root().transform())
                     ->AddComponent<pw::ScrollList>();
    // Ten rows of 80 need at least 800 in a viewport 300 high, so there is enough to scroll.
    PlaceAt(*list->rectTransform(), {0, 300}, {540, 300});
    pw::Button* rows[10];
    for (int i = 0; i < 10; ++i) {
        rows[i] = pw::ui::CreateButton(*list->content(), "Row" + std::to_string(i), "Row",
                                       pw::Color::Hex(0x444444));
        rows[i]->rectTransform()->sizeDelta = {0, 80};
    }
    Listen(*rows[0]);
    // One frame lets the list place its rows; their centres are not meaningful before that.
    engine.Frame(1 / 60.f);
    const Vec2 first = rows[0]->rectTransform()->GetWorldCenter();
    // The list starts at 300, the row begins 8 below that, and half its height is 40, giving 348.
    EXPECT_NEAR(first.y, 300 + 8 + 40, 1e-3f);

    Down(first);
    // Four pixels are too little to count as a drag, so the button keeps the press. At 60 the list
    // takes over and the button gets exit and up, but no click.
    Move(first + Vec2{0, -4});
    EXPECT_EQ(log, (Log{"down"}));
    Move(first + Vec2{0, -60});
    EXPECT_EQ(log, (Log{"down", "exit", "up"})) << "the list took the drag";
    Up(first + Vec2{0, -60});
    // The real release adds nothing, since the button's press has already ended.
    EXPECT_EQ(log, (Log{"down", "exit", "up"}));
    EXPECT_GT(list->scroll(), 40.f);
    EXPECT_LE(list->scroll(), list->maxScroll());

    // Rows scrolled out of the viewport are clipped away from taps.
    list->SetScroll(list->maxScroll());
    EXPECT_NE(canvas->Raycast({270, 310}), &rows[0]->gameObject());
    // Content scrolled past the top edge at y 300 must not be hit at 250, outside the viewport.
    EXPECT_EQ(canvas->Raycast({270, 250}), nullptr);
}

TEST_F(InputRoutingTest, FindWidgetByNameDrivesATapLikeAFinger) {
    const auto w = pw::ui::FindWidget(*scene, "BuyButton");
    // Asserted because the element and its centre are used below.
    ASSERT_TRUE(w);
    EXPECT_EQ(w.element, button);
    EXPECT_FLOAT_EQ(w.canvasCenter.x, 200.f);
    EXPECT_FLOAT_EQ(w.canvasCenter.y, 140.f);
    EXPECT_TRUE(w.interactable);
    EXPECT_TRUE(pw::ui::TapWidget(engine, *scene, "BuyButton"));
    EXPECT_EQ(log, (Log{"down", "up", "click", "exit"}));

    button->gameObject().SetActive(false);
    EXPECT_FALSE(pw::ui::FindWidget(*scene, "BuyButton")) << "a hidden widget cannot be tapped";
    EXPECT_FALSE(pw::ui::TapWidget(engine, *scene, "NoSuchThing"));
}

}  // namespace
