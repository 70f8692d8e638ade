#include "app/AppScenes.h"

#include "app/SandboxScene.h"
#include "app/StatisticsPreviewScene.h"
#include "shell/GameSession.h"

namespace app {

void RegisterAppScenes(game::GameSession& session) {
    session.RegisterScene(kSandboxScene, BuildSandboxScene);
    session.RegisterScene(kStatisticsPreviewScene, BuildStatisticsPreviewScene);
}

}  // namespace app
