#pragma once
// Opens the links of its label's text in the system browser (or mail program) when they are tapped.
// Only http, https and mailto links open; any other target is refused and logged.
#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"

namespace pw {
class Label;
}  // namespace pw

namespace game {

class TMPLinkOpener : public pw::Component {
public:
    pw::Label* label = nullptr;  // the label on the same object when not set

    // True when the target was handed to the system's opener.
    static bool OpenLink(std::string_view target);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint32_t handle = 0;
};

}  // namespace game
