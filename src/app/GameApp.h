#pragma once
// Runs the game: settings and folders from the command line, the window (or the headless
// surface), sound, the scenes, and the frame loop until the player quits or the requested
// time is up.
#include "app/CommandLine.h"

namespace app {

// Returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
