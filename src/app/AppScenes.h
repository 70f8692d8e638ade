#pragma once
// The scenes the players' front ends (the desktop and the browser) add to the game's own:
// "Sandbox" and "Statistics", started with --scene.
namespace game {
class GameSession;
}  // namespace game

namespace app {

void RegisterAppScenes(game::GameSession& session);

}  // namespace app
