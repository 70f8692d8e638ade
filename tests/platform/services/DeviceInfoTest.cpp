#include "platform/services/DeviceInfo.h"

#include <gtest/gtest.h>

#include "../storage/TestTempDir.h"
#include "platform/services/Log.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

using pw::testing::TempDir;
using pw::testing::WriteBytes;

class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Paths::SetDataDir(dir_.path());
    }
    void TearDown() override {
        DeviceInfo::SetMachineIdSourcesForTests({});
        Paths::ResetForTests();
        Log::SetEchoToStderr(true);
    }
    TempDir dir_;
};

bool IsLowerHex(const std::string& s) {
    return s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DeviceInfoTest, IdIsStableHashedAndNeverTheMachineId) {
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    WriteBytes(dir_ / "machine-id", machineId + "\n");
    // The first path does not exist, so the lookup has to move on to the second.
    DeviceInfo::SetMachineIdSourcesForTests({dir_ / "missing", dir_ / "machine-id"});
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(id.size(), DeviceInfo::kIdentifierLength);
    EXPECT_TRUE(IsLowerHex(id));
    // Looking for just the first 8 characters also catches an identifier that carries only part of
    // the machine id.
    EXPECT_EQ(id.find(machineId.substr(0, 8)), std::string::npos);

    DeviceInfo::SetMachineIdSourcesForTests({dir_ / "machine-id"});  // drops the cache
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);

    WriteBytes(dir_ / "machine-id", "fedcba9876543210fedcba9876543210\n");
    DeviceInfo::SetMachineIdSourcesForTests({dir_ / "machine-id"});
    EXPECT_NE(DeviceInfo::UniqueIdentifier(), id);
}

TEST_F(DeviceInfoTest, WithoutMachineIdAnInstallIdIsCreatedOnceAndKept) {
    DeviceInfo::SetMachineIdSourcesForTests({dir_ / "none"});
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(id.size(), DeviceInfo::kIdentifierLength);
    ASSERT_TRUE(std::filesystem::exists(dir_ / DeviceInfo::kInstallIdFileName));
    const std::string stored = pw::testing::ReadBytes(dir_ / DeviceInfo::kInstallIdFileName);
    // The stored install id is not the identifier itself, so the file does not reveal it.
    EXPECT_EQ(stored.find(id), std::string::npos);

    // Drops the cached value, so the same identifier can only come from the stored file.
    DeviceInfo::SetMachineIdSourcesForTests({dir_ / "none"});
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);
}

TEST_F(DeviceInfoTest, NewInstallationsGetTheirOwnLoginIdAndExistingOnesKeepTheirs) {
    // Two users of one machine: both can read its machine id, neither may sign into the
    // other's account. Each has a config folder of its own.
    WriteBytes(dir_ / "machine-id", "0123456789abcdef0123456789abcdef\n");
    DeviceInfo::SetMachineIdSourcesForTests({dir_ / "machine-id"});
    const std::string machineDerived = DeviceInfo::MachineDerivedIdentifier();
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), machineDerived)
        << "before the choice, the id of earlier versions";

    struct Case {
        const char* user;
        bool existingInstallation;
    };
    std::vector<std::string> ids;
    for (const Case& c : {Case{"first", false}, Case{"second", false}, Case{"player", true}}) {
        SCOPED_TRACE(c.user);
        const auto config = dir_ / c.user;
        Paths::SetConfigDir(config);
        DeviceInfo::PrepareIdentifier(c.existingInstallation);
        const std::string id = DeviceInfo::UniqueIdentifier();
        EXPECT_EQ(id.size(), DeviceInfo::kIdentifierLength);
        EXPECT_TRUE(IsLowerHex(id));
        EXPECT_EQ(id == machineDerived, c.existingInstallation);
        const auto file = config / DeviceInfo::kLoginIdFileName;
        EXPECT_EQ(pw::testing::ReadBytes(file), id + "\n");
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Decided once: a later start (with a save by then) keeps it.
        DeviceInfo::PrepareIdentifier(!c.existingInstallation);
        EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);
        ids.push_back(id);
    }
    EXPECT_NE(ids[0], ids[1]);

    // A damaged file is replaced; one left readable by others is made owner-only.
    Paths::SetConfigDir(dir_ / "first");
    WriteBytes(dir_ / "first" / DeviceInfo::kLoginIdFileName, "not an id\n");
    DeviceInfo::PrepareIdentifier(true);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), machineDerived);
    std::filesystem::permissions(dir_ / "first" / DeviceInfo::kLoginIdFileName, std::filesystem::perms::all);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), machineDerived);
    EXPECT_EQ(std::filesystem::status(dir_ / "first" / DeviceInfo::kLoginIdFileName).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DeviceInfoTest, DescriptionsAreFilledIn) {
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    EXPECT_FALSE(DeviceInfo::OperatingSystem().empty());
    EXPECT_FALSE(DeviceInfo::AppVersion().empty());
}

}  // namespace
}  // namespace pw
