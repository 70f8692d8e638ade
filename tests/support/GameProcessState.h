#pragma once
// What the game keeps in the process outside any scene: the live save and the event hub's
// listeners, the multiplier sources, the hooks the scenes install into the static controllers,
// and the services' in-memory state (game service, preferences, advertising, reminders, the
// game clock and the engine's time). A test that starts from nothing, or leaves nothing behind,
// resets all of it; SaveFolderTest does so before and after every game test.
namespace game::testing {

// Everything above back to the state of a process that has run nothing yet. Files are left
// alone: the data folder is the fixture's.
void ResetGameProcessState();

}  // namespace game::testing
