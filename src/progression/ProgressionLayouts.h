#pragma once
// The pooled templates of the progression screens, laid out in ProgressionLayouts.cpp in the style of
// the game's other panels (interface/InterfaceStyle.h). Built once per pooled instance.
namespace pw {
struct PoolTemplate;
}  // namespace pw

namespace game {

const pw::PoolTemplate& WelcomeBackTemplate();
const pw::PoolTemplate& FurnanceTemplate();
const pw::PoolTemplate& FurnanceItemTemplate();
const pw::PoolTemplate& AchievementsTemplate();
const pw::PoolTemplate& LeaderboardTemplate();

}  // namespace game
