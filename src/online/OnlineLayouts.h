#pragma once
// The pooled templates of the account and cloud-save screens, laid out in OnlineLayouts.cpp.
namespace pw {
struct PoolTemplate;
class SceneManager;
}  // namespace pw

namespace game {

const pw::PoolTemplate& AccountPanelTemplate();
const pw::PoolTemplate& CloudSaveDetailsTemplate();
const pw::PoolTemplate& DeleteCloudSaveTemplate();
const pw::PoolTemplate& LoginTemplate();
const pw::PoolTemplate& CreateAccountTemplate();
const pw::PoolTemplate& RecoveryEmailTemplate();
const pw::PoolTemplate& PromoCodeTemplate();
const pw::PoolTemplate& CreatePromptTemplate();
const pw::PoolTemplate& SlotConflictTemplate();

// "AccountScene": the game scene with the account panel open, so the online screens can be
// reached (and pictured) before the settings screen links to them.
inline constexpr const char* kAccountScene = "AccountScene";
void RegisterOnlineScenes(pw::SceneManager& scenes);

}  // namespace game
