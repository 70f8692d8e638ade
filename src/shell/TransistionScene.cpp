#include "shell/TransistionScene.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "playfield/GameController.h"

namespace game {

void TransistionScene::Start() {
    StartCoroutine(LoadGameScene());
}

pw::Routine TransistionScene::LoadGameScene() {
    loading = pw::SceneManager::Get().LoadSceneAsync(GameController::GameScene);
    loading->allowSceneActivation = false;
    loadingBegun = true;
    while (loading->progress() < 0.9f) co_await pw::WaitForNextFrame{};
}

void TransistionScene::Update() {
    // Until the coroutine has stored the operation, the pointer is null and must not be
    // dereferenced.
    if (!loadingBegun || !loading) return;
    // Tested before the progress check, so the update that sees 0.9 only sets the flag and the
    // next one activates.
    if (loadingIsDone) {
        loading->allowSceneActivation = true;
        scene().Destroy(&gameObject());
        return;
    }
    // The loader holds a scene whose activation is held back at exactly 0.9.
    if (loading->progress() == 0.9f) loadingIsDone = true;
}

}  // namespace game
