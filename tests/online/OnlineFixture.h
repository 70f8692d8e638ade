#pragma once
// Shared fixture of the online tests: a dev server of its own on a loopback port, the
// game-wide backend client pointed at it, a fresh data folder with a new game loaded, and
// every online module back at its start state. Devices are simulated by switching the
// device id the login sends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "core/EventsController.h"
#include "online/PlayFabLogging.h"
#include "online/PlayFabLogin.h"
#include "online/PlayfabCloudSave.h"
#include "online/PromoCodeRedemption.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "platform/net/DevServerProcess.h"
#include "platform/net/PlayFabApi.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "support/GameProcessState.h"

namespace game::testing {

class OnlineTest : public ::testing::Test {
protected:
    explicit OnlineTest(std::vector<std::string> serverArgs = {"--write-window", "0.001"})
        : server_(std::move(serverArgs)) {}

    void SetUp() override {
        pw::Log::SetEchoToStderr(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("pw-online-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(dir_);
        pw::Paths::SetDataDir(dir_);
        pw::Settings settings = pw::Settings::BuildDefaults();
        settings.savePassword = std::string(pw::Settings::kSavePasswordLength, 'k');
        pw::Settings::SetCurrent(settings);
        ResetGameProcessState();
        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();
        Client().Configure(Config());
        ResetOnline();
        device_ = "device-A";
        PlayFabLogin::SetDeviceIdSource([this] { return device_; });
    }

    void TearDown() override {
        Client().CancelAll();
        ResetOnline();
        PlayFabLogin::SetDeviceIdSource(nullptr);
        ResetGameProcessState();
        pw::Paths::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        pw::Log::SetEchoToStderr(true);
    }

    // Another device of the same process: a new run's online state, another device id.
    void SwitchDevice(const std::string& device) {
        Client().CancelAll();
        ResetOnline();
        pw::Preferences::DeleteAll();
        device_ = device;
    }

    static void ResetOnline() {
        PlayFabLogin::ResetForTests();
        PlayfabCloudSave::ResetForTests();
        PlayfabCloudSave::OnConflict() = nullptr;
        PlayFabLogging::ResetForTests();
        PromoCodeRedemption::PlayGemExplosionHook() = nullptr;
    }

    pw::net::ClientConfig Config() const {
        auto c = server_.Config();
        c.writesPerWindow = 1000;
        c.writeWindowSeconds = 1;
        return c;
    }

    static pw::net::PlayFabClient& Client() { return pw::net::PlayFabApi::Instance().Client(); }

    template <class T>
    T Await(const pw::Task<T>& task, double seconds = 10) {
        EXPECT_TRUE(pwtest::PumpUntil(Client(), task, seconds)) << "task never completed";
        return task.Result();
    }

    // The error message a task failed with, or "" when it succeeded.
    template <class T>
    std::string ErrorOf(const pw::Task<T>& task) {
        if (!pwtest::PumpUntil(Client(), task, 10)) return "(never completed)";
        try {
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    nlohmann::json Dev(const std::string& what, const nlohmann::json& body) {
        return pwtest::DevCall(Client(), server_, what, body);
    }

    // The backend's player data of the signed-in player, as the dev server holds it.
    nlohmann::json BackendData() {
        return Dev("UserData", {{"PlayFabId", PlayFabLogin::GetPlayfabId()}})["Data"];
    }

    int Requests(const std::string& path) {
        return Dev("Stats", nlohmann::json::object())["Calls"].value(path, 0);
    }

    void PumpFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Client().Pump();
            usleep(1000);
        }
    }

    pwtest::DevServerProcess server_;
    std::filesystem::path dir_;
    std::string device_;
};

}  // namespace game::testing
