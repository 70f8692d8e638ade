// The save record's JSON reader, as used for cloud slots and (through the same reader) the
// local file. Whatever the text, reading either refuses it or gives a record; for a record,
// the load-time repairs leave nothing a second pass would change, and what the writer writes
// the reader accepts and gives back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "persistence/JsonTextForm.h"
#include "persistence/SaveFileRepair.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_save_json: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> repairs;
    auto record = game::JsonTextForm::Deserialize(text, nullptr, &repairs);
    if (!record) return 0;
    game::RepairLoadedValues(*record, &repairs);

    const std::string written = game::JsonTextForm::Serialize(*record);
    std::string error;
    std::vector<std::string> again;
    auto reread = game::JsonTextForm::Deserialize(written, &error, &again);
    if (!reread) Fail("the reader refused what the writer wrote");
    game::RepairLoadedValues(*reread, &again);
    if (!again.empty()) Fail("a repaired record needed repairs again");
    if (game::JsonTextForm::Serialize(*reread) != written)
        Fail("the record changed on a write-read round trip");

    // The local file stores the same record as plain JSON.
    game::SaveFileModel plain;
    if (!game::JsonTextForm::FromJson(game::JsonTextForm::ToPlainJson(*record), &plain, &error)) {
        Fail("the reader refused the plain form");
    }
    if (game::JsonTextForm::Serialize(plain) != written) Fail("the plain form read back differently");
    return 0;
}
