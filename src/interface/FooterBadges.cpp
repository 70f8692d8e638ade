#include "interface/FooterBadges.h"

#include "interface/Footer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {

void FooterBadges::Add(pw::Button* button, std::function<bool()> rule) {
    if (!button) return;
    pw::RectTransform* parent = button->rectTransform();
    if (!parent) return;
    // In the button's top-right corner, a little inside so the bar's edge does not cut it.
    pw::RectTransform* rt = widgets::BoxFromRight(*parent, "AffordableBadge", {-8.f, 8.f}, {kSize, kSize});
    pw::Image* dot = widgets::Fill(*rt, style::kGold);
    dot->shape = pw::Image::Shape::Circle;
    dot->outlineColor = style::kBar;
    dot->outlineWidth = 3.f;
    dot->raycastTarget = false;  // a tap on the dot is a tap on the button
    rt->gameObject().SetActive(false);
    entries_.push_back({button, std::move(rule), &rt->gameObject()});
}

pw::GameObject* FooterBadges::BadgeOf(const pw::Button* button) const {
    for (const Entry& e : entries_)
        if (e.button == button) return e.badge;
    return nullptr;
}

void FooterBadges::Update() {
    const pw::GameObject* open = footer ? footer->OpenPanel() : nullptr;
    for (const Entry& e : entries_) {
        // The button of the open screen is the one tinted as open: no dot on it.
        bool isOpen = false;
        if (open && footer) {
            const pw::PoolTemplate* tmpl = open->poolTemplate();
            isOpen = (e.button == footer->upgradeMaterial && tmpl == footer->upgradeMaterialsPrefab) ||
                     (e.button == footer->upgradeGrinder && tmpl == footer->upgradeGrindersPrefab) ||
                     (e.button == footer->generalUpgrades && tmpl == footer->generalUpgradesPrefab) ||
                     (e.button == footer->furnanceUpgrades && tmpl == footer->furnancePrefab);
        }
        const bool show = !isOpen && e.rule && e.rule();
        if (e.badge->activeSelf() != show) e.badge->SetActive(show);
    }
}

}  // namespace game
