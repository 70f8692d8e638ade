// Local save costs: the encrypted save file against the same JSON written plainly with the
// same crash-safe replace (temporary file, fsync, backup link, rename, folder fsync). The
// game saves every 60 s; a load plus a save of a ~50 KB record should stay well under 5 ms.
// Files go to $TMPDIR (point it at a disk-backed folder to include real fsync costs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/SecureSaveFile.h"

namespace {

const std::string kBenchPassword = "bench_" + std::string(60, 'P');

// A record shaped like a save: per-element entries with levels and counters, ~50 KB as JSON.
nlohmann::json MakeRecord() {
    nlohmann::json record = {{"$type", "SaveFileModel"}, {"CurrentCash", 1.234e15}, {"CurrentGems", 420.0}};
    nlohmann::json materials = nlohmann::json::array();
    for (int i = 0; materials.dump().size() < 48000; ++i) {
        materials.push_back({{"$type", "MaterialSaveData"},
                             {"ElementType", i % 54},
                             {"Unlocked", i % 3 != 0},
                             {"CashValueLevel", 100.0 + i},
                             {"SpawnTimeLevel", static_cast<float>(i % 40)},
                             {"FallSpeedLevel", static_cast<float>(i % 25)},
                             {"CollectedCount", 98765.0 * i},
                             {"Name", "element-" + std::to_string(i)}});
    }
    record["MaterialSaveData"] = {{"$type", "List"}, {"$values", materials}};
    return record;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pw-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::filesystem::path WithSuffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

void BM_SecureSave(benchmark::State& state) {
    TempFolder dir;
    const nlohmann::json record = MakeRecord();
    pw::SecureSaveFile save(dir.path() / "game.ws", kBenchPassword);
    save.Load();
    for (auto _ : state) {
        save.Set("QuillmoorStandardSaveFile", record);
        if (!save.Save()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(record.dump().size()));
}
BENCHMARK(BM_SecureSave)->Unit(benchmark::kMillisecond);

void BM_PlainAtomicSave(benchmark::State& state) {
    TempFolder dir;
    const nlohmann::json record = MakeRecord();
    const auto file = dir.path() / "game.json";
    for (auto _ : state) {
        nlohmann::json contents = {{"QuillmoorStandardSaveFile", record}};
        std::string error;
        if (!pw::AtomicFile::Write(file, contents.dump(), WithSuffix(file, ".bak"), &error)) {
            state.SkipWithError(error.c_str());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(record.dump().size()));
}
BENCHMARK(BM_PlainAtomicSave)->Unit(benchmark::kMillisecond);

void BM_SecureLoad(benchmark::State& state) {
    TempFolder dir;
    pw::SecureSaveFile save(dir.path() / "game.ws", kBenchPassword);
    save.Set("QuillmoorStandardSaveFile", MakeRecord());
    save.Save();
    for (auto _ : state) {
        if (save.Load().status != pw::SaveLoadStatus::Loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(save.Contents());
    }
}
BENCHMARK(BM_SecureLoad)->Unit(benchmark::kMillisecond);

void BM_PlainLoad(benchmark::State& state) {
    TempFolder dir;
    const auto file = dir.path() / "game.json";
    std::string error;
    pw::AtomicFile::Write(file, nlohmann::json({{"QuillmoorStandardSaveFile", MakeRecord()}}).dump(), {},
                          &error);
    for (auto _ : state) {
        const auto text = pw::AtomicFile::Read(file, &error);
        if (!text) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(nlohmann::json::parse(*text));
    }
}
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond);

// The autosave cycle as the game runs it: one file object for the whole run.
void BM_SecureLoadThenSave(benchmark::State& state) {
    TempFolder dir;
    const nlohmann::json record = MakeRecord();
    pw::SecureSaveFile save(dir.path() / "game.ws", kBenchPassword);
    save.Set("QuillmoorStandardSaveFile", record);
    save.Save();
    for (auto _ : state) {
        if (save.Load().status != pw::SaveLoadStatus::Loaded) state.SkipWithError("load failed");
        save.Set("QuillmoorStandardSaveFile", record);
        if (!save.Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SecureLoadThenSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

// The one-time cost of a new file object: the first load derives the key.
void BM_SecureFirstLoad(benchmark::State& state) {
    TempFolder dir;
    const auto file = dir.path() / "game.ws";
    {
        pw::SecureSaveFile save(file, kBenchPassword);
        save.Set("QuillmoorStandardSaveFile", MakeRecord());
        save.Save();
    }
    for (auto _ : state) {
        pw::SecureSaveFile save(file, kBenchPassword);
        if (save.Load().status != pw::SaveLoadStatus::Loaded) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_SecureFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
