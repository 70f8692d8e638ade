#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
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
