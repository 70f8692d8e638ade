#pragma once
// The overdrive's cooldown under the header while it runs down: "Overdrive in 0:59:31" in the place
// of the overdrive button, hidden while the button or the running bar is up. Refreshed once per
// displayed second, into a text it reuses.
#include <string>

#include "platform/engine/Component.h"

namespace pw {
class GameObject;
class Label;
}  // namespace pw

namespace game {

class OverDriveCooldownDisplay : public pw::Component {
public:
    pw::GameObject* pill = nullptr;
    pw::Label* label = nullptr;
    pw::GameObject* overDriveButton = nullptr;  // the header's
    pw::GameObject* overDriveBar = nullptr;

    void Awake() override;
    void Update() override;

private:
    std::string text_;
    long shownSecond_ = -1;
};

}  // namespace game
