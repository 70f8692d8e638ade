// Layout of the guided tour on the 540 x 960 canvas. The slides are cards with a gold edge placed
// where they hide nothing the player is asked to tap: under the overdrive button for the overdrive,
// above the footer (with an arrow down to the button) for the footer's buttons, and between the
// header and the element panels while one of those is open. Every card but the last has a "Skip
// tour" button; the closing card sits in the middle.
#include "interface/TutorialLayout.h"

#include <string>
#include <string_view>

#include "interface/Footer.h"
#include "interface/Header.h"
#include "interface/InterfaceLayout.h"
#include "interface/TutorialController.h"
#include "interface/TutorialPrompts.h"
#include "interface/TutorialSlides.h"
#include "persistence/SaveGameController.h"
#include "persistence/TutorialModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/WindowToggle.h"
#include "progression/GeneralUpgradeController.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;
using widgets::Box;
using widgets::BoxFromRight;
using widgets::Row;

// Each card keeps kMargin free on both sides of the 540-pixel canvas, which is why MakeCard places
// it at x = kMargin.
constexpr float kCardWidth = 540.f - 2.f * kMargin;
constexpr float kCardPadding = 16.f;
constexpr float kCardButtonHeight = 56.f;
constexpr float kArrowSize = 36.f;
// Card tops and heights, canvas pixels.
constexpr float kTopCardTop = kHeaderHeight + 8.f;          // between the header and an element panel
constexpr float kTopCardHeight = 196.f;                     // ends above the element panels' top (338)
// The 116 pixels have to hold the arrow as well. BuildTutorial puts the arrow's top 38 above the
// card, at kHeaderHeight + 78, so at rest it ends at kHeaderHeight + 114, 2 pixels short of the
// card.
constexpr float kOverDriveCardTop = kHeaderHeight + 116.f;  // under the overdrive button and its arrow
constexpr float kFooterTop = 960.f - kFooterHeight;
// Keeps 40 pixels free between a card and the footer: 2 of gap, 36 for the arrow and 2 more.
// TutorialArrow bobs by up to 6 pixels either way, so the arrow laps over the card's lower edge by
// up to 4.
constexpr float kAboveFooterBottom = kFooterTop - kArrowSize - 4.f;

constexpr pw::Color kCardEdge = kGold;

const char* const kSkipCaption = "Skip tour";
const char* const kNextCaption = "Got it";

// What MakeCard hands back for further wiring. BuildTutorial adds the slide component to `rt`.
// `next` stays null unless a `nextCaption` was passed, so only those callers may use it.
struct Card {
    pw::RectTransform* rt = nullptr;
    pw::Button* next = nullptr;  // the card's own button, when it has one
    float top = 0.f;
    float height = 0.f;
};

// The views have to stay valid during the MakeCard call; BuildTutorial passes string literals.
// `name` becomes the object's name, and PointAt adds "Arrow" to it for the arrow.
struct CardText {
    std::string_view name;
    std::string_view title;
    std::string_view body;
};

// A card at `top`: title, body, "Skip tour" on the left and, for cards the player acknowledges,
// `nextCaption` on the right (else `hint` there). A skip that is the card's cancel button is what
// Escape presses; on the cards that wait for a panel's own close button Escape closes the panel.
Card MakeCard(pw::RectTransform& layer, const CardText& text, float top, float height,
              const char* nextCaption, std::string_view hint, bool skipIsCancel) {
    Card card;
    card.top = top;
    card.height = height;
    card.rt = Box(layer, std::string(text.name), {kMargin, top}, {kCardWidth, height});
    card.rt->gameObject().AddComponent<pw::WindowToggle>();
    pw::Image* bg = widgets::Fill(*card.rt, kPanel, 18.f);
    bg->outlineColor = kCardEdge;
    bg->outlineWidth = 2.f;
    widgets::Text(*card.rt, "Title", text.title, {kCardPadding, 12.f},
                  {kCardWidth - 2.f * kCardPadding, 32.f}, kRowTitleFont, kGold, TextAlignH::Left, true);
    const float bodyTop = 46.f;
    // The body gets what the title and the button row leave over, height - 122: 54 pixels on a
    // card of 176, 74 on one of 196. A card lower than 122 would give a negative height.
    const float bodyHeight = height - bodyTop - kCardButtonHeight - 2.f * 10.f;
    pw::Label* body = widgets::Text(*card.rt, "Body", text.body, {kCardPadding, bodyTop},
                                    {kCardWidth - 2.f * kCardPadding, bodyHeight}, kBodyFont - 1.f, kText);
    body->style.alignV = pw::TextAlignV::Top;
    // With a fixed box, a long text has to shrink instead of growing into the buttons; the next
    // line sets how far it may go.
    body->style.autoSize = true;
    body->style.minFontSize = kCaptionFont - 2.f;

    // On a card of 176 the buttons start at 108 and end at 164, 12 above the edge. The body ends
    // at 46 + 54 = 100, so 8 pixels stay free between text and buttons.
    const float buttonTop = height - kCardButtonHeight - 12.f;
    pw::RectTransform* skipRt =
        Box(*card.rt, "StopTutorialButton", {kCardPadding, buttonTop}, {150.f, kCardButtonHeight});
    pw::Button* skip = widgets::MakeButton(*skipRt, kFooterButton, kSkipCaption, kCaptionFont + 1.f);
    // False on the cards that wait for a panel to close, where Escape has to reach the panel, and
    // on the closing card, which makes its own button the cancel button.
    skip->cancel = skipIsCancel;
    // StopTutorial hooks the button up in OnEnable and adds no handler while the pointer is null.
    // This works because cards are built in an inactive layer, so the pointer is set before
    // OnEnable runs.
    card.rt->gameObject().AddComponent<StopTutorial>()->StopTutorialButton = skip;
    // A caption wins over a hint. With neither, the right side stays bare, as on the cards that
    // wait for the overdrive to end or for a panel to close.
    if (nextCaption) {
        pw::RectTransform* nextRt = BoxFromRight(*card.rt, "TutorialNextButton", {-kCardPadding, buttonTop},
                                                 {180.f, kCardButtonHeight});
        card.next = widgets::MakeButton(*nextRt, kBuy, nextCaption, kButtonFont);
    } else if (!hint.empty()) {
        // The skip button spans 16 to 166, so a hint starting at 180 leaves 14 pixels between
        // them.
        pw::Label* h = widgets::Text(*card.rt, "Hint", hint, {180.f, buttonTop},
                                     {kCardWidth - 180.f - kCardPadding, kCardButtonHeight}, kCaptionFont,
                                     kTextDim, TextAlignH::Right);
        h->style.autoSize = true;
    }
    return card;
}

// An arrow over (`down`) or under the target button, shown with the card.
void PointAt(pw::RectTransform& layer, const Card& card, pw::GameObject* target, bool down, float top) {
    // The arrow is a child of the layer, not of the card, because its position follows the target.
    // The x of 0 is only a start value: TutorialArrow works out the real one from the target while
    // the arrow shows.
    pw::RectTransform* rt =
        Box(layer, std::string(card.rt->gameObject().name()) + "Arrow", {0.f, top}, {kArrowSize, kArrowSize});
    widgets::TextIn(*rt, down ? "\xE2\x96\xBC" : "\xE2\x96\xB2", 32.f, kGold, TextAlignH::Center, true);
    rt->gameObject().SetActive(false);
    // The component sits on the card, so its OnEnable and OnDisable follow the card, while the
    // arrow object it switches is a separate one. An arrow left active here would show before its
    // card does.
    auto* arrow = card.rt->gameObject().AddComponent<TutorialArrow>();
    arrow->arrow = rt;
    arrow->target = target;
    arrow->top = top;
}

// Passes null through, so callers need no check of their own for a button the header or footer
// lacks.
pw::GameObject* ObjectOf(pw::Component* c) {
    return c ? &c->gameObject() : nullptr;
}

// The main buttons the tour hides and shows: only those whose panel exists (the others stay hidden).
pw::GameObject* MainButton(pw::Component* button, const void* panelTemplate) {
    // `panelTemplate` is only tested for null, hence the untyped pointer. Without a
    // furnancePrefab, for example, furnaceButton becomes null, and the arrow of the furnaces card
    // stays hidden because TutorialArrow treats a missing target as not on screen.
    return panelTemplate ? ObjectOf(button) : nullptr;
}

void BuildPrompt(pw::RectTransform& layer, TutorialController& driver) {
    pw::RectTransform* rt = pw::ui::CreateRect(layer, "TutorialPrompt");
    rt->Stretch();
    auto* window = rt->gameObject().AddComponent<pw::WindowToggle>();
    widgets::Fill(*rt, kDim);  // the player answers first
    pw::RectTransform* box = pw::ui::CreateRect(*rt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {470.f, 400.f});
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    widgets::TextIn(*Row(*box, "Title", 26.f, 44.f, 24.f), "Welcome to Pebblewick!", kTitleFont + 2.f, kText,
                    TextAlignH::Center, true);
    pw::RectTransform* bodyRt = Row(*box, "Body", 88.f, 170.f, 28.f);
    pw::Label* body = widgets::TextIn(
        *bodyRt,
        "Blocks fall into the grinders and break into smaller pieces. Every piece that reaches the bottom "
        "pays cash, and cash buys upgrades.\n\nWould you like a short tour?",
        kBodyFont, kTextDim, TextAlignH::Center);
    body->style.alignV = pw::TextAlignV::Top;
    pw::Button* no = widgets::MakeButton(*Box(*box, "TutorialNoButton", {24.f, 290.f}, {196.f, 80.f}),
                                         kFooterButton, "No thanks", kButtonFont);
    no->cancel = true;  // Escape declines
    pw::Button* yes = widgets::MakeButton(*Box(*box, "TutorialYesButton", {240.f, 290.f}, {206.f, 80.f}),
                                          kBuy, "Show me", kButtonFont);
    auto* prompt = rt->gameObject().AddComponent<StartTutorial>();
    prompt->YesButton = yes;
    prompt->NoButton = no;
    prompt->window = window;
    driver.startTutorial = prompt;
}

}  // namespace

TutorialController* BuildTutorial(pw::Scene& /*scene*/, const InterfaceRefs& ui) {
    if (!ui.safeArea) return nullptr;
    pw::RectTransform* safe = ui.safeArea->gameObject().GetComponent<pw::RectTransform>();
    if (!safe) return nullptr;
    pw::RectTransform* layer = pw::ui::CreateRect(*safe, "Tutorial");
    layer->Stretch();
    layer->gameObject().SetActive(false);  // wired before its Awake runs
    auto* driver = layer->gameObject().AddComponent<TutorialController>();

    Header* header = ui.header;
    Footer* footer = ui.footer;
    pw::Button* overDriveButton = header ? header->overDriveReadyButton : nullptr;
    if (footer) {
        driver->materialButton = MainButton(footer->upgradeMaterial, footer->upgradeMaterialsPrefab);
        driver->grinderButton = MainButton(footer->upgradeGrinder, footer->upgradeGrindersPrefab);
        driver->generalUpgradesButton = MainButton(footer->generalUpgrades, footer->generalUpgradesPrefab);
        driver->furnaceButton = MainButton(footer->furnanceUpgrades, footer->furnancePrefab);
    }
    if (header) {
        driver->ads = MainButton(header->watchAdButton, header->watchAdPrefab);
        driver->setttings = MainButton(header->settingsButton, header->settingsPrefab);
    }
    BuildPrompt(*layer, *driver);

    const float aboveFooter = 192.f;
    const float aboveFooterTop = kAboveFooterBottom - aboveFooter;
    const char* tapHint = "Tap the glowing button";

    {
        Card c =
            MakeCard(*layer,
                     {"ClickOnOverDriveSlide", "Overdrive",
                      "Tap <b>OVERDRIVE!</b> and for 30 seconds the grinders spin faster and their teeth hit "
                      "five times as hard."},
                     kOverDriveCardTop, 176.f, nullptr, tapHint, true);
        PointAt(*layer, c, ObjectOf(overDriveButton), false, kOverDriveCardTop - kArrowSize - 2.f);
        auto* slide = c.rt->gameObject().AddComponent<SlideClickOnButton>();
        slide->button = overDriveButton;
        driver->clickOnOverDriveButton = slide;
    }
    {
        Card c =
            MakeCard(*layer,
                     {"WaitForOverdriveSlide", "Overdrive is on!",
                      "Watch the blocks break apart. The tour goes on when the overdrive ends; after that "
                      "it is ready again in an hour."},
                     kOverDriveCardTop, 176.f, nullptr, "", true);
        driver->waitForOverdriveDone = c.rt->gameObject().AddComponent<WaitForOverdriveDone>();
    }
    {
        Card c =
            MakeCard(*layer,
                     {"ClickOnMaterialsSlide", "Better blocks",
                      "Every piece that reaches the bottom pays cash. Spend it on the blocks themselves: "
                      "tap <b>Material</b>."},
                     aboveFooterTop, aboveFooter, nullptr, tapHint, true);
        PointAt(*layer, c, driver->materialButton, true, kAboveFooterBottom + 2.f);
        auto* slide = c.rt->gameObject().AddComponent<SlideClickOnButton>();
        slide->button = footer ? footer->upgradeMaterial : nullptr;
        driver->clickOnMaterialsButton = slide;
    }
    {
        Card c = MakeCard(*layer,
                          {"ExploreMaterialsSlide", "Material upgrades",
                           "<b>Cash value</b>: every piece pays more.\n<b>Spawn time</b>: blocks come more "
                           "often.\n<b>Fall speed</b>: blocks drop faster."},
                          kTopCardTop, kTopCardHeight, kNextCaption, "", true);
        auto* slide = c.rt->gameObject().AddComponent<SlideAcknowledgeSelf>();
        slide->buttonToClick = c.next;
        driver->exploreMaterialsUpgrade = slide;
    }
    {
        Card c = MakeCard(*layer,
                          {"CloseMaterialsSlide", "New elements",
                           "Unlock new elements in the list at the top of the panel: tougher blocks that pay "
                           "far more. Tap the red <b>\xC3\x97</b> to go on."},
                          kTopCardTop, kTopCardHeight, nullptr, "", false);
        auto* slide = c.rt->gameObject().AddComponent<SlideClickOnButtonFindByString>();
        slide->NameOfButton = "CloseMaterialPanelButton";
        driver->waitForCloseMaterialsPrefab = slide;
    }
    {
        Card c = MakeCard(*layer,
                          {"ClickOnGrindersSlide", "Stronger grinders",
                           "The teeth of the grinders wear the blocks down. Tap <b>Grinder</b> to make them "
                           "stronger."},
                          aboveFooterTop, aboveFooter, nullptr, tapHint, true);
        PointAt(*layer, c, driver->grinderButton, true, kAboveFooterBottom + 2.f);
        auto* slide = c.rt->gameObject().AddComponent<SlideClickOnButton>();
        slide->button = footer ? footer->upgradeGrinder : nullptr;
        driver->clickOnGrinderUpgradesButton = slide;
    }
    {
        Card c =
            MakeCard(*layer,
                     {"ExploreGrindersSlide", "Grinder upgrades",
                      "<b>Teeth</b>: more teeth on each grinder.\n<b>Damage</b>: every hit wears a block "
                      "down more.\n<b>Spin speed</b>: the grinders turn faster."},
                     kTopCardTop, kTopCardHeight, kNextCaption, "", true);
        auto* slide = c.rt->gameObject().AddComponent<SlideAcknowledgeSelf>();
        slide->buttonToClick = c.next;
        driver->exploreGrindersUpgrade = slide;
    }
    {
        Card c =
            MakeCard(*layer,
                     {"CloseGrindersSlide", "Grinders of new elements",
                      "Grinders of stronger elements hit much harder: unlock them at the top of the panel. "
                      "Tap the red <b>\xC3\x97</b> to go on."},
                     kTopCardTop, kTopCardHeight, nullptr, "", false);
        auto* slide = c.rt->gameObject().AddComponent<SlideClickOnButtonFindByString>();
        slide->NameOfButton = "CloseGrinderPanelButton";
        driver->waitForCloseGrindersPrefab = slide;
    }
    {
        Card c = MakeCard(*layer,
                          {"ExploreGeneralUpgradesSlide", "General upgrades",
                           "<b>Upgrades</b> holds boosts for the whole game, bought with cash or gems: more "
                           "valuable blocks, harder teeth, more gems and more bombs."},
                          aboveFooterTop, aboveFooter, kNextCaption, "", true);
        PointAt(*layer, c, driver->generalUpgradesButton, true, kAboveFooterBottom + 2.f);
        auto* slide = c.rt->gameObject().AddComponent<SlideAcknowledgeSelf>();
        slide->buttonToClick = c.next;
        driver->exploreGeneralUpgrades = slide;
    }
    {
        Card c =
            MakeCard(*layer,
                     {"ExploreFurnacesSlide", "Furnaces",
                      "Every block you grind is collected. Feed collected blocks to the <b>Furnaces</b> for "
                      "bonuses to cash and damage that last for good."},
                     aboveFooterTop, aboveFooter, kNextCaption, "", true);
        PointAt(*layer, c, driver->furnaceButton, true, kAboveFooterBottom + 2.f);
        auto* slide = c.rt->gameObject().AddComponent<SlideAcknowledgeSelf>();
        slide->buttonToClick = c.next;
        driver->exploreFurnaceUpgradesButton = slide;
    }
    {
        constexpr float kHeight = 206.f;
        Card c = MakeCard(*layer,
                          {"TutorialFinishedSlide", "You're all set!",
                           "Here are <sprite=1> <b>500 gems</b> to get you going. The grinders keep earning "
                           "while you are away, for up to a day."},
                          480.f - 0.5f * kHeight, kHeight, "Let's grind!", "", false);
        // The last card ends the tour with its own button in the middle: no skip, and Escape
        // acknowledges it.
        if (pw::Transform* skip = c.rt->transform().Find("StopTutorialButton"))
            skip->gameObject().SetActive(false);
        if (auto* nextRt = c.next->gameObject().GetComponent<pw::RectTransform>())
            nextRt->Place({0.5f, 0.f}, {0.f, kHeight - kCardButtonHeight - 14.f}, {240.f, kCardButtonHeight});
        c.next->cancel = true;
        auto* slide = c.rt->gameObject().AddComponent<SlideAcknowledgeSelf>();
        slide->buttonToClick = c.next;
        driver->finished = slide;
    }

    // The welcome-back panel waits until the player is past the tour.
    GeneralUpgradeController::OfflineHooks().mainTutorialDone = [] {
        return SaveGameController::GetTutorialModel()->MainTutorialDone;
    };
    layer->gameObject().SetActive(true);
    return driver;
}

}  // namespace game
