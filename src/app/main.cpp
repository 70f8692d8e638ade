/*
 * Hands the process to the simulator or to the game, depending on the first argument, and turns
 * the outcome into the exit code.
 */
#include <iostream>
#include <string_view>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/SimulateCommand.h"

int main(int argc, char** argv) {
    // Tested before the options are parsed, so "simulate" never reaches ParseCommandLine.
    if (argc > 1 && std::string_view(argv[1]) == "simulate") return app::SimulateMain(argc, argv);
    app::Options options;
    std::string error;
    if (!app::ParseCommandLine(argc, argv, options, error)) {
        std::cerr << "pebblewick: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    return app::RunGame(options);
}
