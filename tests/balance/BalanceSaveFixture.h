#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "balance/ExternalMultipliers.h"
#include "persistence/SaveGameController.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"

namespace game::testing {

// Runs each test on a fresh new-game record (every element filled in, only Graphite owned), kept in a
// private temporary data folder, with every external multiplier back at 1.
class BalanceSaveFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dataDir() =
            std::filesystem::temp_directory_path() / ("pebblewick-balance-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        pw::Paths::SetDataDir(dataDir());
        pw::Paths::SetConfigDir(dataDir() / "config");
        pw::Settings settings = pw::Settings::BuildDefaults();
        settings.savePassword = std::string(pw::Settings::kSavePasswordLength, 'k');
        pw::Settings::SetCurrent(settings);
    }

    static void TearDownTestSuite() {
        SaveGameController::UnloadGame();
        pw::Paths::ResetForTests();
        std::filesystem::remove_all(dataDir());
    }

    void SetUp() override {
        ExternalMultipliers::ResetAll();
        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();  // no file is ever written: always a new game
        ASSERT_NE(SaveGameController::GetSaveFile(), nullptr);
    }

    void TearDown() override {
        ExternalMultipliers::ResetAll();
        SaveGameController::UnloadGame();
    }

    static SaveFileModel& Record() { return *SaveGameController::GetSaveFile(); }

private:
    static std::filesystem::path& dataDir() {
        static std::filesystem::path path;
        return path;
    }
};

}  // namespace game::testing
