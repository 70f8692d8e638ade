#pragma once
// The small dots on the footer's buttons that say "something here can be bought now". Each entry
// pairs a button with the rule of its screen (see Guidance.h); the dot shows while the rule holds and
// the screen is not the one open, since an open screen shows its prices itself. A screen added to the
// footer later gets its dot with one more Add.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class GameObject;
class Image;
}  // namespace pw

namespace game {

class Footer;

class FooterBadges : public pw::Component {
public:
    static constexpr float kSize = 20.f;  // canvas pixels across

    Footer* footer = nullptr;  // tells which screen is open

    // Makes the dot on `button` and shows it while `rule` holds.
    void Add(pw::Button* button, std::function<bool()> rule);
    // The dot of that button, or nullptr.
    pw::GameObject* BadgeOf(const pw::Button* button) const;

    void Update() override;

private:
    struct Entry {
        pw::Button* button;
        std::function<bool()> rule;
        pw::GameObject* badge;
    };
    std::vector<Entry> entries_;
};

}  // namespace game
