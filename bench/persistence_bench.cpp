// Saving and loading a late-game record: the encrypted local save against the same JSON written
// and read plainly through the same crash-safe file replacement.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace {

using namespace game;

// Every element in every map, every number away from zero.
SaveFileModel LateGameRecord() {
    SaveFileModel r;
    r.CloudSaveName = "Save One";
    r.TotalTimePlayed = 1234567.25f;
    r.AskedToCreateAccount = true;
    r.Consent = ConsentModel{true, true, "We value your privacy and use your data to show adverts.",
                             "You can change this at any time in the settings.", "Personalised adverts"};
    r.SoundVolume = 0.35f;
    r.MusicVolume = 0.8f;
    r.TimeTillAskForReviewInSeconds = 10800;
    r.StatsModel = StatsModel{8.1e7, 3.3e45, 3.1e45, 912345, 904321, 1.2e6, 48213, 2311};
    r.OverDriveModel = OverDriveModel{25, 40, 1234.5f};
    r.GeneralUpgradeModel = GeneralUpgradeModel{10, 25, 25, 100, 60, 80, 45, 45};
    r.SelectedMaterialType = ElementType::Trundles;
    r.SelectedTeethType = ElementType::Diamonds;
    // Values vary with the index so that entries differ from one another. Element 0 has 1234.5
    // collected and element 1 has 2468.5; the added half gives every count a fractional part to
    // write and parse.
    for (std::int32_t i = 0; i < kElementTypeCount; ++i) {
        const auto e = static_cast<ElementType>(i);
        const auto f = static_cast<float>(i);
        r.ElementsCollected[e] = 1234.0 * (i + 1) + 0.5;
        r.MaterialData[e] = MaterialSaveData{e, true, 1500.0 + i, 30 + f, 25 + f};
        // The fourth value cycles through 12 to 18 and the last flag alternates, so element 8 gets
        // 13 and true.
        r.GrinderData[e] = GrinderSaveData{e, true, 200 + f, 12 + i % 7, 40 + f, i % 2 == 0};
        r.MaterialFurnanceTimesUpgraded[e] = 77.0 * (i + 1);
        r.GrinderFurnanceTimesUpgraded[e] = 91.5 * (i + 1);
    }
    r.CurrentCash = 4.56789e44;
    r.CurrentGems = 12345.75;
    r.AdDataModel = AdDataModel{120.5f, 45.25f, true};
    r.BatterySaver = true;
    r.HideParticles = true;
    r.ClearMaterialsOnChange = true;
    return r;
}

// A temporary data folder with a random save password for one benchmark run.
class BenchFolder {
public:
    // The data path, the settings and the save controller are shared by the whole process, so only
    // one of these folders can be in use at a time. The order matters: path and password are in
    // place before the controller is reset and loads, and the late-game record replaces the loaded
    // one before the save. When the constructor returns, the record is in memory and has been
    // handed to the controller to save.
    BenchFolder() {
        pw::Log::SetEchoToStderr(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("pw-persist-bench-" + std::to_string(std::random_device{}()));
        pw::Paths::SetDataDir(dir_);
        static const std::string alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::random_device device;
        // Both bounds of this distribution are inclusive, hence the minus one: the 64 characters
        // have indices 0 to 63.
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        pw::Settings settings = pw::Settings::BuildDefaults();
        // Cleared first because the loop appends, so the result has exactly the required length
        // whatever the defaults held.
        settings.savePassword.clear();
        for (std::size_t i = 0; i < pw::Settings::kSavePasswordLength; ++i)
            settings.savePassword += alphabet[pick(device)];
        pw::Settings::SetCurrent(settings);
        SaveGameController::ResetForTests();
        SaveGameController::Setup();
        // Loading comes before the assignment below, which writes through the pointer to the
        // controller's current record.
        SaveGameController::LoadLocalGame();
        *SaveGameController::GetSaveFile() = LateGameRecord();
        SaveGameController::SaveGame();  // derives the key once, as the game does at its first save
    }
    ~BenchFolder() {
        // The controller and the path are reset before the folder goes, so neither still refers to
        // it afterwards. Removal uses the non-throwing overload because this is a destructor.
        SaveGameController::ResetForTests();
        pw::Paths::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

void BM_SaveLateGameEncrypted(benchmark::State& state) {
    BenchFolder folder;
    for (auto _ : state) {
        if (!SaveGameController::SaveGame()) state.SkipWithError("save failed");
    }
    // Throughput is the iteration count times the size of the last file written, which fits
    // because the record does not change between saves. For example, 100 saves of a 20,000 byte
    // file count as 2,000,000 bytes. The size is read here while the folder still exists, since
    // its destructor deletes the file.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(std::filesystem::file_size(SaveGameController::GetLocalSavePath())));
}
// Wall time is reported because a save can wait on the disk, and CPU time would leave that wait
// out.
BENCHMARK(BM_SaveLateGameEncrypted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLateGameEncrypted(benchmark::State& state) {
    // The save made by this constructor is the file that the loop loads again and again.
    BenchFolder folder;
    for (auto _ : state) {
        SaveGameController::LoadLocalGame();
        benchmark::DoNotOptimize(SaveGameController::GetSaveFile());
    }
    // Checked after the loop so the check itself is not timed. A load that ended in a problem is
    // reported as an error, not as a measurement.
    if (SaveGameController::HasLoadProblem())
        state.SkipWithError(SaveGameController::GetLoadProblem().c_str());
}
BENCHMARK(BM_LoadLateGameEncrypted)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same record and the same file replacement (temporary file, flush, backup, rename), no cipher.
void BM_SaveLateGamePlainJson(benchmark::State& state) {
    BenchFolder folder;
    const auto path = folder.Dir() / "plain.json";
    const auto backup = folder.Dir() / "plain.json.bak";
    // A reference to the controller's own record, not a copy, so nothing in the loop may load or
    // reset the controller.
    const SaveFileModel& record = *SaveGameController::GetSaveFile();
    for (auto _ : state) {
        // The JSON tree is rebuilt in every iteration, so converting the record and dumping the
        // text are timed along with the file write.
        nlohmann::json contents = nlohmann::json::object();
        contents[SaveGameController::saveFileName] = JsonTextForm::ToPlainJson(record);
        std::string error;
        if (!pw::AtomicFile::Write(path, contents.dump(), backup, &error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SaveLateGamePlainJson)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLateGamePlainJson(benchmark::State& state) {
    BenchFolder folder;
    const auto path = folder.Dir() / "plain.json";
    nlohmann::json contents = nlohmann::json::object();
    contents[SaveGameController::saveFileName] =
        JsonTextForm::ToPlainJson(*SaveGameController::GetSaveFile());
    std::string error;
    // Written once, outside the timed loop, with an empty backup path. If this write fails, the
    // first read below finds no file and ends the benchmark with its error.
    pw::AtomicFile::Write(path, contents.dump(), {}, &error);
    for (auto _ : state) {
        const auto bytes = pw::AtomicFile::Read(path, &error);
        if (!bytes) {
            state.SkipWithError(error.c_str());
            break;
        }
        const nlohmann::json parsed = nlohmann::json::parse(*bytes, nullptr, false);
        // A new record for each pass, so values from the previous parse cannot carry over into
        // this one.
        SaveFileModel record;
        if (!JsonTextForm::FromJson(parsed.at(SaveGameController::saveFileName), &record, &error)) {
            state.SkipWithError(error.c_str());
        }
        // Filling in missing entries is timed too, as part of turning the file into a usable
        // record.
        SaveGameController::PopulateMissingSaveData(record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_LoadLateGamePlainJson)->Unit(benchmark::kMillisecond)->UseRealTime();

// The JSON text form of a cloud slot, without any file.
void BM_SerializeLateGameText(benchmark::State& state) {
    // Built once before the loop, so only the conversion to text is measured.
    const SaveFileModel record = LateGameRecord();
    for (auto _ : state) benchmark::DoNotOptimize(JsonTextForm::Serialize(record));
}
BENCHMARK(BM_SerializeLateGameText)->Unit(benchmark::kMicrosecond);

void BM_DeserializeLateGameText(benchmark::State& state) {
    // The input comes from the serializer, so both text benchmarks work on the same record, and
    // making the text stays outside the timing.
    const std::string text = JsonTextForm::Serialize(LateGameRecord());
    for (auto _ : state) benchmark::DoNotOptimize(JsonTextForm::Deserialize(text));
}
BENCHMARK(BM_DeserializeLateGameText)->Unit(benchmark::kMicrosecond);

}  // namespace
