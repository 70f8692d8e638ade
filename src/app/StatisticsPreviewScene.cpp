#include "app/StatisticsPreviewScene.h"

#include "interface/StatisticsPrefab.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "shell/GameScene.h"

namespace app {
namespace {

// Opens the screen once the scene's interface is up.
class OpenStatisticsOnStart : public pw::Component {
public:
    void Start() override { game::OpenStatistics(); }
};

}  // namespace

void BuildStatisticsPreviewScene(pw::Scene& scene) {
    game::BuildGameScene(scene);
    scene.CreateGameObject("OpenStatisticsOnStart")->AddComponent<OpenStatisticsOnStart>();
}

}  // namespace app
