#pragma once
// The pooled templates of the settings panel and the review prompt, laid out in SettingsLayouts.cpp.
namespace pw {
struct PoolTemplate;
}  // namespace pw

namespace game {

const pw::PoolTemplate& SettingsTemplate();
const pw::PoolTemplate& AskForReviewTemplate();

}  // namespace game
