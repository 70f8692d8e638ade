#pragma once
// `pebblewick simulate`: the balance simulator on the command line (see simulation/Simulator.h).
namespace app {

// argv[0] is the program, argv[1] "simulate". Returns the process exit code.
int SimulateMain(int argc, const char* const* argv);

const char* SimulateUsageText();

}  // namespace app
