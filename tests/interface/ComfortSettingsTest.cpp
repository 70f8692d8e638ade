// Comfort settings: every screen stays inside the safe area at the smallest and the largest
// interface scale, the settings panel's controls store and apply them at once, and the save
// moves through the clipboard with a question before anything is replaced.
#include <gtest/gtest.h>

#include <sstream>

#include "interface/SaveTransferDialog.h"
#include "interface/SettingsPrefab.h"
#include "notices/NoticesSceneFixture.h"
#include "persistence/ComfortSettings.h"
#include "persistence/SaveTransfer.h"
#include "platform/services/Clipboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WindowToggle.h"
#include "widgets/AffordabilityMark.h"
#include "widgets/ShortfallFeedback.h"

namespace game::testing {
namespace {

// Drives the running scene through its controls: a test taps objects by name, lets frames pass,
// then reads labels, stored settings or the save record. SetUp answers the consent and tutorial
// windows, so each test of the fixture begins on the field with nothing open. The interface scale,
// the transition switch and the clipboard are static state that outlives a scene, so TearDown
// resets them before the base fixture's own teardown. Walk and OutsideSafeArea do the measuring
// for the layout test.
class ComfortTest : public NoticesSceneTest {
protected:
    void SetUp() override {
        NoticesSceneTest::SetUp();
        StartScene();
        Tap("FinishConsentButton");
        Tap("TutorialNoButton");
    }
    void TearDown() override {
        pw::Canvas::SetInterfaceScale(1.f);
        pw::WindowToggle::SetScaleTransitions(true);
        pw::Clipboard::SetText("");
        NoticesSceneTest::TearDown();
    }

    // Every visible rect of the safe area's subtree that lies outside it, one line each. A rect in
    // a scroll list only has to stay inside the list's width: the list scrolls it into view.
    std::string OutsideSafeArea() {
        // The walk starts at the safe area's own object, and an empty result means that nothing
        // sticks out. Returning text instead of a flag lets a failed comparison print each
        // offending rect.
        pw::RectTransform* safe = refs.canvas->safeArea();
        const pw::Rect area = safe->GetWorldRect();
        std::ostringstream out;
        Walk(safe->gameObject(), area, false, out);
        return out.str();
    }

    void Walk(pw::GameObject& go, const pw::Rect& area, bool inList, std::ostringstream& out) {
        // An inactive object ends its whole branch, because its children are not shown either.
        if (!go.activeSelf()) return;
        auto* rt = go.GetComponent<pw::RectTransform>();
        // Objects without a rect, or belonging to another canvas, are not measured, but their
        // children are still visited.
        if (rt && rt->GetCanvas() == refs.canvas) {
            const pw::Rect r = rt->GetWorldRect();
            // Half a unit of tolerance absorbs float rounding: against a right edge of 540, a rect
            // ending at 540.4 passes and one ending at 540.6 is reported.
            constexpr float kSlack = 0.5f;
            const bool across = r.x < area.x - kSlack || r.xMax() > area.xMax() + kSlack;
            const bool down = !inList && (r.y < area.y - kSlack || r.yMax() > area.yMax() + kSlack);
            // A rect with no width or no height covers nothing, so its position does not matter.
            if (r.w > 0.f && r.h > 0.f && (across || down))
                out << go.name() << " [" << r.x << ", " << r.y << " " << r.w << "x" << r.h << "]\n";
        }
        const bool list = go.GetComponent<pw::ScrollList>() != nullptr;
        // Below a scroll list the limit becomes the list's own rect, and inList stays set for the
        // whole subtree, so deeper rows are checked for width only.
        const pw::Rect inner = list ? rt->GetWorldRect() : area;
        for (pw::Transform* child : go.transform().children())
            Walk(child->gameObject(), inner, inList || list, out);
    }
};

TEST_F(ComfortTest, EveryScreenStaysInsideTheSafeAreaAtTheScaleExtremes) {
    // A notch above and a rounded corner below, in window pixels.
    refs.canvas->SetSafeArea(pw::Rect(0.f, 36.f, 540.f, 900.f));
    const char* screens[] = {nullptr,          "MaterialButton", "GrinderButton", "GeneralUpgradesButton",
                             "FurnanceButton", "SettingsButton"};
    for (const float scale : {0.75f, 1.5f}) {
        pw::Canvas::SetInterfaceScale(scale);
        for (const char* opener : screens) {
            SCOPED_TRACE(std::string(opener ? opener : "the field") + " at " + std::to_string(scale));
            if (opener) {
                ASSERT_TRUE(Tap(opener));
            }
            Frames(16);  // the window has grown to its full size
            EXPECT_EQ(OutsideSafeArea(), "");
            if (std::string_view(opener ? opener : "") == "SettingsButton") {
                // The question over the panel, with a save waiting on the clipboard.
                pw::Clipboard::SetText(SaveTransfer::Encode(Record()));
                ASSERT_TRUE(Tap("ImportSaveButton"));
                EXPECT_EQ(OutsideSafeArea(), "");
                ASSERT_TRUE(Tap("CancelImportButton"));
            }
            // A footer button closes its own panel; Escape closes the settings.
            if (std::string_view(opener ? opener : "") == "SettingsButton")
                Key(pw::Key::Escape);
            else if (opener)
                Tap(opener);
            Frames(48);  // closed and back in the pool
            EXPECT_EQ(Find("CloseSettingsButton"), nullptr);
        }
    }
}

// Moving the save is in view when the settings open at the usual size; at the largest size the list
// scrolls, and the line about a copy comes into view under the buttons once there is one.
TEST_F(ComfortTest, TheSavesCopyAndPasteShowWithoutScrollingAndTheLineOfACopyComesIntoView) {
    auto inside = [](const pw::Rect& r, const pw::Rect& view) {
        constexpr float kSlack = 0.5f;
        return r.x >= view.x - kSlack && r.y >= view.y - kSlack && r.xMax() <= view.xMax() + kSlack &&
               r.yMax() <= view.yMax() + kSlack;
    };
    for (const float scale : {1.f, 1.5f}) {
        SCOPED_TRACE(scale);
        pw::Canvas::SetInterfaceScale(scale);
        ASSERT_TRUE(Tap("SettingsButton"));
        Frames(16);
        auto* settings = FindComponent<SettingsPrefab>("SettingsPrefab");
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->list, nullptr);
        const pw::Rect view = settings->list->rectTransform()->GetWorldRect();
        EXPECT_EQ(settings->list->scroll(), 0.f);
        EXPECT_EQ(settings->transferStatusRow->activeSelf(), false) << "no line before a copy";
        if (scale == 1.f) {
            EXPECT_TRUE(inside(settings->exportSaveButton->rectTransform()->GetWorldRect(), view));
            EXPECT_TRUE(inside(settings->importSaveButton->rectTransform()->GetWorldRect(), view));
        } else {
            EXPECT_GT(settings->list->maxScroll(), 0.f) << "the rest is a scroll away";
        }
        ASSERT_TRUE(Tap("ExportSaveButton"));
        Frames(3);
        ASSERT_TRUE(settings->transferStatusRow->activeSelf());
        EXPECT_TRUE(
            inside(settings->transferStatusRow->GetComponent<pw::RectTransform>()->GetWorldRect(), view));
        Key(pw::Key::Escape);
        Frames(48);
        ASSERT_EQ(Find("CloseSettingsButton"), nullptr);
        pw::Clipboard::SetText("");
        settings->transfer->status->SetText("");  // the next opening starts without a line
    }
}

TEST_F(ComfortTest, TheSizeButtonsStayUnderThePointerStepAfterStep) {
    ASSERT_TRUE(Tap("SettingsButton"));
    Frames(16);
    for (const char* name : {"InterfaceScaleUpButton", "InterfaceScaleDownButton"}) {
        SCOPED_TRACE(name);
        const pw::ui::WidgetInfo first = pw::ui::FindWidget(*scene, name);  // scrolled into view
        ASSERT_TRUE(first);
        const pw::Vec2 pointer = first.screenCenter;
        pw::GameObject* button = first.object;
        // Ten clicks where the first one landed, as a player clicks without moving the mouse.
        for (int i = 0; i < 10; ++i) {
            pw::PointerEvent e;
            e.screen = pointer;
            e.type = pw::PointerEvent::Type::Down;
            engine.DispatchPointer(e);
            e.type = pw::PointerEvent::Type::Up;
            engine.DispatchPointer(e);
            Frames(2);
            pw::GameObject* hit = refs.canvas->Raycast(refs.canvas->ScreenToCanvas(pointer));
            ASSERT_TRUE(hit && (hit == button || hit->transform().IsChildOf(&button->transform())))
                << "click " << i + 1 << " at " << ComfortSettings::InterfaceScalePercent() << " %";
        }
    }
    EXPECT_EQ(ComfortSettings::InterfaceScalePercent(), 100) << "ten steps up, then ten down";
}

TEST_F(ComfortTest, TheSettingsPanelStoresEachComfortSettingAndAppliesItAtOnce) {
    ASSERT_TRUE(Tap("SettingsButton"));
    auto* value = FindComponent<pw::Label>("InterfaceScaleValue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), "100 %");
    // Stored scales snap to multiples of 5. Even at that step 100 to 150 takes 10 taps and 150 to
    // 75 takes 15, so twenty run past either end and the value has to stop there.
    for (int i = 0; i < 20; ++i) Tap("InterfaceScaleUpButton");
    EXPECT_EQ(ComfortSettings::InterfaceScalePercent(), ComfortSettings::kScaleMax);
    EXPECT_FLOAT_EQ(pw::Canvas::interfaceScale(), 1.5f);
    EXPECT_EQ(FindComponent<pw::Label>("InterfaceScaleValue")->text(), "150 %");
    EXPECT_FALSE(FindComponent<pw::Button>("InterfaceScaleUpButton")->IsInteractable());
    for (int i = 0; i < 20; ++i) Tap("InterfaceScaleDownButton");
    EXPECT_FLOAT_EQ(pw::Canvas::interfaceScale(), 0.75f);

    ASSERT_TRUE(Tap("ReducedMotionToggle"));
    EXPECT_TRUE(ComfortSettings::ReducedMotion());
    EXPECT_FALSE(pw::WindowToggle::scaleTransitions());
    ASSERT_TRUE(Tap("AffordabilityShapesToggle"));
    EXPECT_TRUE(ComfortSettings::AffordabilityShapes());

    // Kept in the preferences file, not in the save.
    pw::Preferences::ResetForTests();
    EXPECT_EQ(ComfortSettings::InterfaceScalePercent(), 75);
    EXPECT_TRUE(ComfortSettings::ReducedMotion());
    EXPECT_TRUE(ComfortSettings::AffordabilityShapes());
}

TEST_F(ComfortTest, ReducedMotionKeepsAShortfallStillButStillSaysWhatIsMissing) {
    ComfortSettings::SetReducedMotion(true);
    // Taking away exactly what is there leaves no cash, so the purchase below falls short.
    SaveGameController::AdjustCurrentCash(-SaveGameController::GetCurrentCash());
    ASSERT_TRUE(Tap("MaterialButton"));
    Frames(16);
    auto* rt = Find("BuyCashValueButton")->GetComponent<pw::RectTransform>();
    // Copied before the tap, once the window has finished growing, so it is the position to
    // compare with.
    const pw::Vec2 rest = rt->anchoredPosition;
    ASSERT_TRUE(Tap("BuyCashValueButton"));
    auto* feedback = FindComponent<ShortfallFeedback>("BuyCashValueButton");
    ASSERT_TRUE(feedback->IsShowing());
    // Looks at each of eight frames, because a shaking button could pass through its rest position
    // in any single one.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        EXPECT_EQ(rt->anchoredPosition.x, rest.x) << "frame " << i;
    }
}

TEST(ComfortScaleTest, StoredScalesSnapToAStepInsideTheRange) {
    const std::pair<int, int> cases[] = {{100, 100}, {10, 75},   {74, 75},    {77, 75}, {78, 80},
                                         {149, 150}, {151, 150}, {1000, 150}, {-5, 75}};
    for (const auto& [stored, used] : cases) EXPECT_EQ(ComfortSettings::ClampScale(stored), used) << stored;
}

TEST_F(ComfortTest, APriceButtonShowsItsAffordabilityByShapeAsWellAsColour) {
    ASSERT_TRUE(Tap("MaterialButton"));
    Frames(4);
    std::vector<AffordabilityMark*> marks;
    // Collects only marks that are showing. The pointers are used across later frames, so the
    // panel has to stay open until the end of the test.
    for (const auto& o : scene->objects())
        if (o->activeInHierarchy())
            if (auto* m = o->GetComponent<AffordabilityMark>()) marks.push_back(m);
    ASSERT_FALSE(marks.empty());
    SaveGameController::AdjustCurrentCash(-SaveGameController::GetCurrentCash());
    // Cash is changed directly, not through a button, so frames must run before the marks are read
    // again.
    Frames(2);
    for (auto* m : marks) EXPECT_FALSE(m->ShowsAffordable()) << m->gameObject().name();
    SaveGameController::AddToCash(1e12);
    Frames(2);
    int payable = 0;
    for (auto* m : marks) payable += m->ShowsAffordable() ? 1 : 0;
    // One payable mark is enough here; the test does not claim that this sum covers each price.
    EXPECT_GT(payable, 0);
}

TEST_F(ComfortTest, PastingASaveAsksFirstAndADamagedOneIsRefusedWithItsReason) {
    SaveFileModel other = Record();
    other.CurrentCash = 4321;
    other.TotalTimePlayed = 2 * 3600 + 5 * 60;
    const std::string line = SaveTransfer::Encode(other);
    const double cashBefore = Record().CurrentCash;
    int reloads = 0;
    SaveGameController::Hooks().loadTransitionScene = [&] { ++reloads; };

    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(Tap("ExportSaveButton"));  // "Your save is on the clipboard" under the buttons ...
    pw::Clipboard::SetText(line.substr(0, line.size() - 5));  // ... until something else is copied
    ASSERT_TRUE(Tap("ImportSaveButton"));
    EXPECT_EQ(Find("SaveTransferStatusRow"), nullptr) << "no word of the copy under the refusal";
    EXPECT_EQ(FindComponent<pw::Label>("SaveTransferTitle")->text(), SaveTransferDialog::kRefusedTitle);
    EXPECT_NE(FindComponent<pw::Label>("SaveTransferBody")->text().find("incomplete"), std::string::npos);
    EXPECT_EQ(Find("ConfirmImportButton"), nullptr);
    ASSERT_TRUE(Tap("CancelImportButton"));
    EXPECT_EQ(Find("SaveTransferWindow"), nullptr);
    EXPECT_EQ(Record().CurrentCash, cashBefore);

    pw::Clipboard::SetText(line);
    ASSERT_TRUE(Tap("ImportSaveButton"));
    const std::string shown = FindComponent<pw::Label>("SaveTransferBody")->text();
    EXPECT_NE(shown.find("Play time: 2 h 05 min"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Elements unlocked: 1"), std::string::npos) << shown;
    EXPECT_EQ(Record().CurrentCash, cashBefore) << "nothing changes before the answer";
    Key(pw::Key::Escape);  // the question closes first, the panel stays
    EXPECT_EQ(Find("SaveTransferWindow"), nullptr);
    ASSERT_NE(Find("SettingsPrefab"), nullptr);

    ASSERT_TRUE(Tap("ImportSaveButton"));
    ASSERT_TRUE(Tap("ConfirmImportButton"));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 4321);
}

TEST_F(ComfortTest, CopyingPutsTheLiveGameOnTheClipboard) {
    SaveGameController::AddToCash(55);
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(Tap("ExportSaveButton"));
    std::string error;
    const auto decoded = SaveTransfer::Decode(pw::Clipboard::GetText(), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->record.CurrentCash, SaveGameController::GetCurrentCash());
    EXPECT_NE(FindComponent<pw::Label>("SaveTransferStatusRow")->text().find("on the clipboard"),
              std::string::npos);
}

}  // namespace
}  // namespace game::testing
