// The scripted-input parser: any text gives either commands or a "line N: ..." error, and the
// same text always gives the same answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<app::ScriptCommand> first, second;
    std::string firstError, secondError;
    const bool ok = app::ParseScript(source, first, firstError);
    if (ok != app::ParseScript(source, second, secondError) || firstError != secondError ||
        first.size() != second.size()) {
        std::abort();
    }
    if (!ok && firstError.rfind("line ", 0) != 0) std::abort();
    for (const auto& command : first) {
        if (command.line < 1) std::abort();
    }
    return 0;
}
