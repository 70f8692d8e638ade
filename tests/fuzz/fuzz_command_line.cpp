// The command-line parser: the input is split at NUL bytes into arguments after the program
// name. Any argument list is either parsed or refused with a reason, never read out of range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"pebblewick"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    // Exact-size copies, so reading past an argument's end is caught.
    std::vector<std::vector<char>> storage;
    std::vector<const char*> argv;
    for (const auto& arg : args) {
        storage.emplace_back(arg.begin(), arg.end());
        storage.back().push_back('\0');
    }
    for (auto& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    app::Options options;
    std::string error;
    const bool ok = app::ParseCommandLine(static_cast<int>(args.size()), argv.data(), options, error);
    if (!ok && error.empty()) std::abort();
    return 0;
}
