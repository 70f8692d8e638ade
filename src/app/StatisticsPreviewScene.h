#pragma once
// "GameScene" with the statistics screen open from the first frame: a scene for screenshots and
// scripts (`--scene Statistics`) until a key and the settings panel open it.
namespace pw {
class Scene;
}  // namespace pw

namespace app {

inline constexpr const char* kStatisticsPreviewScene = "Statistics";
void BuildStatisticsPreviewScene(pw::Scene& scene);

}  // namespace app
