#pragma once
// The colour-blind-safe half of a buy button's look: with the comfort setting on, a button the
// wallet can pay carries a round badge with a tick in its top-left corner, one it cannot pay
// (or one at its maximum) an empty ring, so the difference does not rest on green against grey.
// The owning option already colours the button's background; the mark follows that colour.
#include "platform/ui/UiPainter.h"

namespace pw {
class Image;
}

namespace game {

class AffordabilityMark : public pw::UiBehaviour {
public:
    const pw::Image* background = nullptr;  // the button's fill, set to the affordable colour when payable
    pw::Color affordableColor;

    // True when the background shows the affordable colour.
    bool ShowsAffordable() const;

    void Paint(pw::UiPainter& painter, const pw::PaintContext& ctx) override;
};

}  // namespace game
