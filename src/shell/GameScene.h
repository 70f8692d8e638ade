#pragma once
// The scenes of the game, laid out in code, and their registration with the scene manager.
#include "playfield/PlayFieldLayout.h"

namespace pw {
class Scene;
class SceneManager;
}  // namespace pw

namespace game {

class GameController;

// The game controller and the play field whose moving parts (the motors, the cogs, the gem
// burst's place) it drives.
struct GameFieldParts {
    GameController* controller = nullptr;
    PlayFieldRefs field;
};

// The first part of "GameScene": the game controller (its Awake loads the save before anything
// reads it), then the play field, handed to the controller. The field's tests and benchmarks
// build exactly this, so a part added here reaches all of them.
GameFieldParts BuildGameField(pw::Scene& scene);

// "GameScene": BuildGameField, then the interface, the progression and notice screens and the
// tour.
void BuildGameScene(pw::Scene& scene);

// Registers "GameScene", "TransitionScene" and the loading scene.
void RegisterGameScenes(pw::SceneManager& scenes);

}  // namespace game
