#pragma once
// The scenes of the game, laid out in code, and their registration with the scene manager.
namespace pw {
class Scene;
class SceneManager;
}  // namespace pw

namespace game {

// "GameScene": the game controller first (it loads the save before anything reads it), then
// the play field, then the interface.
void BuildGameScene(pw::Scene& scene);

// Registers "GameScene", "TransitionScene" and the loading scene.
void RegisterGameScenes(pw::SceneManager& scenes);

}  // namespace game
