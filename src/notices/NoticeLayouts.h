#pragma once
// The pooled templates of the bonus panel and the consent panel, laid out in NoticeLayouts.cpp.
namespace pw {
struct PoolTemplate;
}  // namespace pw

namespace game {

const pw::PoolTemplate& WatchAdTemplate();
const pw::PoolTemplate& ConsentTemplate();

}  // namespace game
