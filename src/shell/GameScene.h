#pragma once
// The scenes of the game, laid out in code, and their registration with the scene manager.
namespace pw {
class Scene;
class SceneManager;
}  // namespace pw

namespace game {

class GameController;
struct PlayFieldRefs;

// Hands the field's moving parts (the motors, the cogs, the gem burst's place) to the game
// controller, which drives them.
void AttachPlayField(GameController& controller, const PlayFieldRefs& field);

// "GameScene": the game controller first (it loads the save before anything reads it), then
// the play field, then the interface.
void BuildGameScene(pw::Scene& scene);

// Registers "GameScene", "TransitionScene" and the loading scene.
void RegisterGameScenes(pw::SceneManager& scenes);

}  // namespace game
