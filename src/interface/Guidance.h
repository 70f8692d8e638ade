#pragma once
// Where a player who has stalled should look next. The footer puts a badge on a screen's button
// when that screen has something the wallet can pay for now; an element panel whose three upgrades
// are all at their maximum names the next element to unlock, with its price. Each rule reads only
// the live save record, so it holds whether the panel is open or not.
#include <optional>

#include "balance/ElementType.h"

namespace game {

// Which unlock an element panel sells: the element as material blocks, or as grinder teeth.
enum class UnlockRole { Material, Grinder };

struct NextUnlock {
    ElementType element = ElementType::Graphite;
    double price = 0.0;  // cash
    bool affordable = false;
};

namespace guidance {

// The chosen element's three upgrades are all at their maximum.
bool AllUpgradesMaxed(UnlockRole role);
// The first element in unlock order that the role does not own yet, among those the selector lists
// (the owned ones and the next one); nothing once every element is owned in that role.
std::optional<NextUnlock> NextToUnlock(UnlockRole role);
// The element is owned in that role.
bool Owned(UnlockRole role, ElementType element);
// The unlock price of the element in that role (cash); 0 for an element without one.
double UnlockPrice(UnlockRole role, ElementType element);

// A level of the chosen element's upgrades, or the next unlock, can be paid now.
bool ElementScreenHasAffordable(UnlockRole role);
// A general upgrade that is for sale and not at its maximum can be paid now.
bool GeneralScreenHasAffordable();

}  // namespace guidance
}  // namespace game
