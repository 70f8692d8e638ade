// --export-save and --import-save run by the built game: they need no window, exit with a
// clear message, and a refused line changes nothing in the data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// PW_TEST_BINARY_DIR has to expand to a string literal, because the path is built once, when the
// test program starts.
const std::string kGame = std::string(PW_TEST_BINARY_DIR) + "/pebblewick";

class SaveTransferCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/pw-transfer-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        data_ = dir_ / "data";
        fs::create_directories(data_);
        // The temporary stream is closed at the end of this statement, so the settings are on disk
        // before a test starts the game.
        std::ofstream(data_ / "config.json") << R"({"reminderService": "none"})";
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Exit code; stdout and stderr together in *output.
    int Run(const std::string& args, std::string* output) {
        const fs::path log = dir_ / "run.log";
        const std::string command = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" + kGame +
                                    "' --data-dir '" + data_.string() + "' " + args + " > '" + log.string() +
                                    "' 2>&1 < /dev/null";
        const int status = std::system(command.c_str());
        *output = Read(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> DataFolder() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(data_))
            files[entry.path().filename()] = Read(entry.path());
        return files;
    }

    fs::path dir_, data_;
};

TEST_F(SaveTransferCommand, ExportThenImportRoundTripKeepsABackup) {
    std::string out;
    // The headless run comes first because an export needs a local save; without one it exits with
    // 1.
    ASSERT_EQ(Run("--headless --frames 120", &out), 0) << out;
    const fs::path line = dir_ / "line.txt";
    ASSERT_EQ(Run("--export-save '" + line.string() + "'", &out), 0) << out;
    EXPECT_NE(out.find("Exported the save"), std::string::npos) << out;
    ASSERT_EQ(Run("--print-save", &out), 0) << out;
    const std::string printedBefore = out;

    ASSERT_EQ(Run("--import-save '" + line.string() + "'", &out), 0) << out;
    EXPECT_NE(out.find("Elements unlocked: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("The replaced save is kept in"), std::string::npos) << out;
    int backups = 0;
    for (const auto& [name, bytes] : DataFolder())
        if (name.starts_with("save-before-import-")) {
            ++backups;
            EXPECT_TRUE(bytes.starts_with("PWSAVE1.")) << name;
        }
    EXPECT_EQ(backups, 1);
    ASSERT_EQ(Run("--print-save", &out), 0) << out;
    EXPECT_EQ(out, printedBefore);
}

TEST_F(SaveTransferCommand, DamagedLineIsRefusedAndNothingIsReplaced) {
    std::string out;
    ASSERT_EQ(Run("--headless --frames 60", &out), 0) << out;
    const fs::path line = dir_ / "line.txt";
    ASSERT_EQ(Run("--export-save '" + line.string() + "'", &out), 0) << out;
    const std::string good = Read(line);
    std::string flipped = good;
    flipped[40] = flipped[40] == 'Q' ? 'R' : 'Q';
    const auto before = DataFolder();

    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"bad checksum", flipped, "checksum does not match"},
        {"truncated", good.substr(0, good.size() / 3), "incomplete"},
        {"not a save", "{\"CurrentCash\": 1e300}", "not a Pebblewick save text"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir_ / "damaged.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(Run("--import-save '" + file.string() + "'", &out), 1) << c.name;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.name << ": " << out;
        EXPECT_NE(out.find("Nothing was replaced."), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(DataFolder(), before) << c.name;
    }
    // Standard input has the file's limit: an endless stream is refused once it is too large for
    // a save, not read into memory to the end.
    const fs::path log = dir_ / "stdin.log";
    const std::string command =
        "head -c 200000000 /dev/zero | SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" + kGame +
        "' --data-dir '" + data_.string() + "' --import-save - > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Read(log);
    EXPECT_NE(Read(log).find("too large for a save"), std::string::npos) << Read(log);
    EXPECT_EQ(DataFolder(), before);

    EXPECT_EQ(Run("--import-save '" + (dir_ / "missing.txt").string() + "'", &out), 1);
    EXPECT_NE(out.find("cannot read"), std::string::npos) << out;
    EXPECT_EQ(DataFolder(), before);
}

TEST_F(SaveTransferCommand, ExportWithoutASaveSaysSo) {
    std::string out;
    EXPECT_EQ(Run("--export-save '" + (dir_ / "line.txt").string() + "'", &out), 1);
    EXPECT_NE(out.find("no local save"), std::string::npos) << out;
    // A refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(dir_ / "line.txt"));
}

}  // namespace
