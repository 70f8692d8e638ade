#pragma once
// Shared fixture of the persistence tests: a fresh data folder and a random save password per
// test, and nothing of the game's process-wide state left over from the previous test
// (ResetGameProcessState: the save controller, the event hub, the hooks, the services).

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "balance/GrinderData.h"
#include "balance/MaterialData.h"
#include "core/EventsController.h"
#include "persistence/SaveFileModel.h"
#include "persistence/SaveGameController.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "support/GameProcessState.h"

namespace game::testing {

// Draws each character independently from 64 candidates, so one test's password will practically
// never open another's save.
inline std::string RandomSavePassword() {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device device;
    // The distribution includes both ends, so the upper bound has to be size() - 1; size() itself
    // would pick the string's terminator.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string password;
    for (std::size_t i = 0; i < pw::Settings::kSavePasswordLength; ++i) password += alphabet[pick(device)];
    return password;
}

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        pw::Log::SetEchoToStderr(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("pw-persist-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(std::random_device{}()));
        std::filesystem::remove_all(dir_);
        pw::Paths::SetDataDir(dir_);
        pw::Settings settings = pw::Settings::BuildDefaults();
        settings.savePassword = RandomSavePassword();
        pw::Settings::SetCurrent(settings);
        ResetGameProcessState();
    }

    void TearDown() override {
        ResetGameProcessState();
        pw::Paths::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path SavePath() const { return dir_ / SaveGameController::saveFilePath; }

    std::filesystem::path dir_;
};

// `value`, or the table's limit when that is lower (a loaded level above it would be repaired).
template <class T, class M>
T Capped(T value, M max) {
    // The limit is converted to the value's type first, so an integer value meets a truncated
    // limit: 22 against 20.9 gives 20.
    return value > static_cast<T>(max) ? static_cast<T>(max) : value;
}

// A record with every field away from its default, every value in the range a load accepts,
// and every element present in every map.
inline SaveFileModel FullyPopulatedRecord() {
    SaveFileModel r;
    r.CloudSaveName = "Save Two";
    r.LastTimePlayed = ParseIso8601("2024-03-09T17:45:12.123456789+01:00").value();
    r.TotalTimePlayed = 98765.4375f;
    r.AskedToCreateAccount = true;
    r.Consent =
        ConsentModel{true, true, "Wir schätzen Ihre Privatsphäre", "Fußzeile \"zitiert\"", std::nullopt};
    r.SoundVolume = 0.1f;
    r.MusicVolume = 0.7f;
    r.KeepScreenAwake = true;
    r.HasLoggedIntoGooglePlay = true;
    r.HasLeftReview = true;
    r.TimeTillAskForReviewInSeconds = 7200.25f;
    r.UseScientificNotation = true;
    r.TutorialModel = TutorialModel{true, false};
    r.StatsModel = StatsModel{1e6, 1.5e21, 3.25e20, 4321.5, 1234.25, 777, 42, 9};
    r.OverDriveModel = OverDriveModel{3, 4, 2.5f};
    r.GeneralUpgradeModel = GeneralUpgradeModel{1, 2, 3, 4, 5, 6, 7, 8};
    r.SelectedMaterialType = ElementType::Trundles;
    r.SelectedTeethType = ElementType::Vandaium;
    r.MaterialData.clear();
    r.GrinderData.clear();
    for (std::int32_t i = 0; i < kElementTypeCount; ++i) {
        const auto e = static_cast<ElementType>(i);
        r.ElementsCollected[e] = 0.1 * (i + 1);
        const MaterialModel& material = *MaterialData::GetMaterialData(e);
        const GrinderModel& grinder = *GrinderData::GetMaterialData(e);
        r.MaterialData[e] =
            MaterialSaveData{e, i % 2 == 0, Capped(1e15 + i, material.MaxCashValueLevel - 0.5),
                             Capped(0.1f * static_cast<float>(i + 1), material.MaxSpawnTimeReductionLevel),
                             Capped(static_cast<float>(i) + 0.5f, material.GravityMaxLevel - 0.25f)};
        r.GrinderData[e] =
            GrinderSaveData{e,
                            i % 3 != 0,
                            Capped(1.0f / static_cast<float>(i + 3), grinder.MaxDamageLevel),
                            Capped(i * 7 + 1, grinder.MaxTeethLevel),
                            Capped(static_cast<float>(i) * 1.25f + 0.3f, grinder.MaxSpinLevel - 0.5f),
                            i % 5 == 0};
        r.MaterialFurnanceTimesUpgraded[e] = 1.0 / (i + 7);
        r.GrinderFurnanceTimesUpgraded[e] = 123456789.0123 * (i + 1);
    }
    r.CurrentCash = 9.87654321e250;
    r.CurrentGems = 0.3;
    r.AdDataModel = AdDataModel{12.75f, 0.001f, true};
    r.BatterySaver = true;
    r.HideParticles = true;
    r.ClearMaterialsOnChange = true;
    return r;
}

}  // namespace game::testing
