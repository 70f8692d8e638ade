#pragma once
// The pooled templates of the game scene's interface, laid out in PanelLayouts.cpp and
// InterfaceLayout.cpp. Each is built once per pooled instance; the templates live for the program.
namespace pw {
struct PoolTemplate;
}  // namespace pw

namespace game {

const pw::PoolTemplate& UpgradeMaterialsTemplate();
const pw::PoolTemplate& UpgradeGrindersTemplate();
const pw::PoolTemplate& GeneralUpgradesTemplate();
const pw::PoolTemplate& ExitPromptTemplate();
const pw::PoolTemplate& FloatingTextTemplate();

}  // namespace game
