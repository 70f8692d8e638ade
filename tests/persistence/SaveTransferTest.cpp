// The save as one line of text: what goes out comes back unchanged, a damaged line is refused
// with a sentence naming the damage, and an import keeps the game it replaces.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SaveTestSupport.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveTransfer.h"
#include "platform/storage/TextCodec.h"

namespace game {
namespace {

using testing::FullyPopulatedRecord;
using testing::SaveFolderTest;

// Appends a dot and the CRC-32 of everything before it, the version header included. Lines altered
// on purpose go through here so that the checksum is right and a later check has to refuse them.
std::string Checksummed(const std::string& body) {
    // Eight hex digits and the terminator; %08x pads with zeros, so a small sum keeps its full
    // width.
    char sum[9];
    std::snprintf(sum, sizeof sum, "%08x", pw::TextCodec::Crc32(body));
    return body + "." + sum;
}

// A line with a correct checksum around whatever payload and version the case needs.
std::string LineFor(const std::string& json, const std::string& version = "1") {
    // Compress first, then encode as base64, then put the header in front: Decode has to undo
    // these in the reverse order.
    return Checksummed("PWSAVE" + version + "." + pw::TextCodec::Base64Encode(pw::TextCodec::Deflate(json)));
}

TEST(SaveTransferLine, RoundTripKeepsEveryFieldAndSurvivesWrapping) {
    const SaveFileModel record = FullyPopulatedRecord();
    const std::string line = SaveTransfer::Encode(record);
    EXPECT_TRUE(line.starts_with("PWSAVE1."));
    // The line itself contains no white space, so a reader may drop any it meets without losing
    // data.
    EXPECT_EQ(line.find_first_of(" \n\r\t"), std::string::npos);

    std::string error;
    auto decoded = SaveTransfer::Decode(line, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->record, record);
    EXPECT_TRUE(decoded->repairs.empty());

    // Pasted from a mail: wrapped every 60 characters, with a line break at the end.
    std::string wrapped;
    // substr shortens the last piece by itself: 130 characters become pieces of 60, 60 and 10.
    for (std::size_t i = 0; i < line.size(); i += 60) wrapped += line.substr(i, 60) + "\r\n";
    decoded = SaveTransfer::Decode("  " + wrapped, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->record, record);
}

TEST(SaveTransferLine, DamagedLinesAreRefusedWithTheirReason) {
    const std::string good = SaveTransfer::Encode(FullyPopulatedRecord());
    std::string flipped = good;
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'x' ? 'y' : 'x';
    std::string deep = R"({"$type":"Pebblewick.SaveFileModel","TotalTimePlayed":1,"x":)";
    for (int i = 0; i < 200; ++i) deep += "[";
    for (int i = 0; i < 200; ++i) deep += "]";
    deep += "}";
    const std::string payload = good.substr(8, good.rfind('.') - 8);

    const struct {
        const char* name;
        std::string line;
        const char* reason;
    } cases[] = {
        {"empty", " \n", "the text is empty"},
        {"not a save", "hello there", "not a Pebblewick save text"},
        {"bad checksum", flipped, "checksum does not match"},
        {"checksum edited", good.substr(0, good.size() - 1) + (good.back() == '0' ? "1" : "0"),
         "checksum does not match"},
        {"truncated in the payload", good.substr(0, good.size() / 2), "incomplete"},
        {"truncated in the checksum", good.substr(0, good.size() - 3), "incomplete"},
        {"wrong version", Checksummed("PWSAVE2." + payload), "has version 2; this game reads version 1"},
        {"unreadable version", Checksummed("PWSAVEx." + payload), "version number cannot be read"},
        {"not base64", Checksummed("PWSAVE1." + payload.substr(0, payload.size() - 4) + "ab!="),
         "not valid base64"},
        {"base64 of no zlib stream", Checksummed("PWSAVE1.aGVsbG8gdGhlcmU="), "damaged"},
        {"too deep", LineFor(deep), "nested deeper than 64 levels"},
        {"not JSON", LineFor("{\"TotalTimePlayed\": "), "not valid JSON"},
        {"a member of the wrong kind",
         LineFor(R"({"$type":"Pebblewick.SaveFileModel","CurrentCash":"lots"})"), "CurrentCash"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SaveTransfer::Decode(c.line, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(SaveTransferLine, ValuesOutOfRangeAreRepairedAndNoted) {
    SaveFileModel record = FullyPopulatedRecord();
    // Encode has to write these values as they stand, since the repairs are expected from Decode:
    // 7 drops to 1 and -50 rises to 0.
    record.SoundVolume = 7.f;
    record.CurrentCash = -50;
    std::string error;
    const auto decoded = SaveTransfer::Decode(SaveTransfer::Encode(record), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->record.SoundVolume, 1.f);
    EXPECT_EQ(decoded->record.CurrentCash, 0);
    // Exactly two notes also shows that the rest of the populated record lies within the accepted
    // ranges.
    EXPECT_EQ(decoded->repairs.size(), 2u);
}

TEST(SaveTransferLine, SummaryCountsUnlockedElements) {
    SaveFileModel record;
    // Fills in the entries the bare record lacks, as the loop below needs at least three materials
    // to unlock. The expected count also relies on no entry after the third starting out unlocked.
    SaveGameController::PopulateMissingSaveData(record);
    // 11250 seconds. The text must show 3 h 07 min: minutes padded to two digits, and the spare 30
    // seconds not rounded up to 08.
    record.TotalTimePlayed = 3 * 3600 + 7 * 60 + 30;
    record.CurrentCash = 1234.5;
    int unlocked = 0;
    // The increment runs only while the count is below 3 and its result is then nonzero, so
    // exactly the first three entries in map order are unlocked.
    for (auto& [element, material] : record.MaterialData)
        if (unlocked < 3 && ++unlocked) material.Unlocked = true;
    const auto summary = SaveTransfer::Summarize(record);
    EXPECT_EQ(summary.elementsUnlocked, 3);
    const std::string text = SaveTransfer::SummaryText(summary);
    EXPECT_NE(text.find("Play time: 3 h 07 min"), std::string::npos) << text;
    EXPECT_NE(text.find("Elements unlocked: 3"), std::string::npos) << text;
}

// These cases write real files and change the controller, so they run on the fixture, while the
// line cases above work on text and records alone.
class SaveTransferReplace : public SaveFolderTest {};

TEST_F(SaveTransferReplace, ImportReplacesTheGameAndKeepsTheOldOneAsALine) {
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    SaveGameController::AddToCash(77);
    SaveGameController::AddToTotalTimePlayed(600);
    ASSERT_TRUE(SaveGameController::SaveGame());
    // A copy, because the controller's own record is about to be replaced.
    const SaveFileModel before = *SaveGameController::GetSaveFile();

    int reloads = 0;
    // The hook holds a reference to the local counter, so it must not be called once this test
    // body has returned.
    SaveGameController::Hooks().loadTransitionScene = [&] { ++reloads; };
    SaveFileModel incoming = FullyPopulatedRecord();
    std::filesystem::path backup;
    std::string error;
    ASSERT_TRUE(SaveTransfer::Replace(incoming, &backup, &error)) << error;
    EXPECT_EQ(reloads, 1);
    // Checks the record in memory; the read below checks the file separately, so an import that
    // forgot to save would show.
    EXPECT_EQ(*SaveGameController::GetSaveFile(), incoming);

    SaveFileModel onDisk;
    ASSERT_TRUE(SaveGameController::ReadLocalRecord(&onDisk, &error)) << error;
    EXPECT_EQ(onDisk, incoming);

    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(backup.parent_path(), dir_);
    std::ifstream in(backup);
    std::stringstream text;
    text << in.rdbuf();
    // The kept file is read whole and handed to Decode as it is, so a player could import it again
    // in the same way.
    const auto kept = SaveTransfer::Decode(text.str(), &error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->record, before);

    // A second import the same second gets a file of its own.
    std::filesystem::path second;
    // This import puts the first game back, and the file it keeps must not overwrite the one from
    // a moment ago, hence both the different path and the check that the older file still exists.
    ASSERT_TRUE(SaveTransfer::Replace(before, &second, &error)) << error;
    EXPECT_NE(second, backup);
    EXPECT_TRUE(std::filesystem::exists(backup));
}

TEST_F(SaveTransferReplace, WithNoSaveThereIsNothingToKeep) {
    // Nothing has been saved in this fresh folder, so Replace finds no earlier game.
    SaveGameController::Setup();
    // Starts out non-empty, so an empty path afterwards shows that Replace cleared it rather than
    // left it alone.
    std::filesystem::path backup = "x";
    std::string error;
    ASSERT_TRUE(SaveTransfer::Replace(FullyPopulatedRecord(), &backup, &error)) << error;
    EXPECT_TRUE(backup.empty());
    SaveFileModel onDisk;
    // The import itself still has to reach the disk although there was nothing to keep.
    EXPECT_TRUE(SaveGameController::ReadLocalRecord(&onDisk, &error)) << error;
}

}  // namespace
}  // namespace game
