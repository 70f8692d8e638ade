#include <iostream>
#include <string_view>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/SimulateCommand.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The render caches' pictures are large buffers that come and go (hundreds of kilobytes
    // to megabytes each). With the C library's sliding threshold, one such buffer freed
    // raises the threshold above them all, and later ones are carved from the main heap,
    // which fragments and is never given back: the process then holds tens of megabytes
    // more than the caches keep. A fixed threshold maps each large buffer on its own and
    // returns it to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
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
