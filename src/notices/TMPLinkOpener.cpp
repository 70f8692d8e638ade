#include "notices/TMPLinkOpener.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Label.h"

namespace game {

bool TMPLinkOpener::OpenLink(std::string_view target) {
    // The opener refuses (and logs) every scheme but http, https and mailto.
    return pw::UrlOpener::Open(std::string(target));
}

void TMPLinkOpener::OnEnable() {
    if (!label) label = gameObject().GetComponent<pw::Label>();
    if (label) handle = label->onLinkClicked.AddListener([](std::string_view target) { OpenLink(target); });
}

void TMPLinkOpener::OnDisable() {
    if (label && handle) label->onLinkClicked.RemoveListener(handle);
    handle = 0;
}

}  // namespace game
