// The element selector of the material and grinder panels: what it lists, in which order, and how it
// maps options to elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/ElementHelper.h"
#include "interface/ElementDropdown.h"
#include "interface/InterfaceSceneFixture.h"
#include "platform/ui/Dropdown.h"

namespace game::testing {
namespace {

using Elements = std::vector<ElementType>;
using Names = std::vector<std::string>;

// Opens the material or grinder panel from the footer and checks the list its element selector has
// built from the save record. Options and elements run in parallel, so an option's index is also
// its element's index, and the order is the reverse of the unlock order with the next locked
// element in front. The list is rebuilt when the panel opens, so a test changes the record first
// and opens the panel afterwards.
class ElementSelectorTest : public InterfaceSceneTest {
protected:
    // Uses EXPECT because fatal assertions need a function returning void; callers therefore
    // assert that the pointer is not null before using it.
    ElementDropdown* Open(const char* footerButton, const char* dropdownName) {
        EXPECT_TRUE(Tap(footerButton));
        auto* selector = FindComponent<ElementDropdown>(dropdownName);
        EXPECT_NE(selector, nullptr);
        return selector;
    }
};

TEST_F(ElementSelectorTest, ANewGameListsTheNextElementToUnlockFirstInBothPanels) {
    // The material panel is left open after the first pass, so the grinder button is tapped from
    // there.
    for (auto [button, dropdown] : {std::pair{"MaterialButton", "MaterialElementDropdown"},
                                    std::pair{"GrinderButton", "GrinderElementDropdown"}}) {
        SCOPED_TRACE(button);
        ElementDropdown* selector = Open(button, dropdown);
        ASSERT_NE(selector, nullptr);
        // Only Graphite is owned at the start, so the list is that element with the one next to
        // unlock before it.
        EXPECT_EQ(selector->GetCurrentElements(), (Elements{ElementType::Sodium, ElementType::Graphite}));
        EXPECT_EQ(selector->dropdown->options(), (Names{"Sodium", "Graphite"}));
        EXPECT_EQ(selector->GetSelectedElement(), ElementType::Graphite)
            << "the panel shows the current element";
    }
}

TEST_F(ElementSelectorTest, WithEveryElementOwnedTheListRunsFromTheLastToTheFirst) {
    for (auto& [e, data] : Record().MaterialData) data.Unlocked = true;
    ElementDropdown* selector = Open("MaterialButton", "MaterialElementDropdown");
    ASSERT_NE(selector, nullptr);
    // The two calls form one range, which is valid only because both refer to the same container.
    Elements expected(ElementHelper::GetElementsInOrder().rbegin(),
                      ElementHelper::GetElementsInOrder().rend());
    ASSERT_EQ(selector->GetCurrentElements(), expected);
    // With nothing left to unlock, no extra locked element is added in front of the 54 owned ones.
    ASSERT_EQ(selector->dropdown->optionCount(), 54);
    for (int i = 0; i < 54; ++i) {
        EXPECT_EQ(selector->dropdown->options()[static_cast<size_t>(i)],
                  ElementHelper::String(expected[static_cast<size_t>(i)]));
        // Index 0 is the last element in unlock order and index 53 the first, Graphite.
        selector->dropdown->SetValueWithoutNotify(i);
        EXPECT_EQ(selector->GetSelectedElement(), expected[static_cast<size_t>(i)])
            << "option i is elements[i]";
    }
    EXPECT_GE(selector->elements.capacity(), ElementDropdown::kCapacity);
}

TEST_F(ElementSelectorTest, SetValueSelectsListedElementsQuietlyAndIgnoresOthers) {
    ElementDropdown* selector = Open("MaterialButton", "MaterialElementDropdown");
    ASSERT_NE(selector, nullptr);
    int notified = 0;
    selector->dropdown->onValueChanged.AddListener([&](int) { ++notified; });
    selector->SetValue(ElementType::Sodium);
    EXPECT_EQ(selector->GetSelectedElement(), ElementType::Sodium);
    selector->SetValue(ElementType::Gold);  // not listed in a new game
    EXPECT_EQ(selector->GetSelectedElement(), ElementType::Sodium);
    EXPECT_EQ(notified, 0);
}

TEST_F(ElementSelectorTest, AnElementBoughtWhileThePanelIsOpenAppearsTheNextTimeItOpens) {
    ElementDropdown* selector = Open("MaterialButton", "MaterialElementDropdown");
    ASSERT_NE(selector, nullptr);
    Record().MaterialData[ElementType::Sodium].Unlocked = true;
    // A rebuild at this point would already have put Lithium in front.
    EXPECT_EQ(selector->GetCurrentElements().front(), ElementType::Sodium) << "rebuilt only when enabled";
    ASSERT_TRUE(Tap("CloseMaterialPanelButton"));
    selector = Open("MaterialButton", "MaterialElementDropdown");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCurrentElements(),
              (Elements{ElementType::Lithium, ElementType::Sodium, ElementType::Graphite}));
}

}  // namespace
}  // namespace game::testing
