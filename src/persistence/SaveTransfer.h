#pragma once
// Moving a save between devices as one line of text the player can copy and paste:
//   "PWSAVE" <version> "." <base64 of the zlib-packed JSON text form> "." <CRC-32, 8 hex digits>
// The checksum covers everything before its dot, so any changed, lost or added character is
// caught before the payload is unpacked. Reading a line checks it exactly as a local save is
// checked: nesting depth, the record's members, then out-of-range values repaired and noted.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SaveFileModel.h"

namespace game {

class SaveTransfer {
public:
    SaveTransfer() = delete;

    static constexpr std::string_view kPrefix = "PWSAVE";
    static constexpr int kVersion = 1;
    // Longest line and largest unpacked text accepted; a real save is a few kilobytes.
    static constexpr std::size_t kMaxLineChars = 4u << 20;
    static constexpr std::size_t kMaxJsonBytes = 4u << 20;

    static std::string Encode(const SaveFileModel& record);

    struct Decoded {
        SaveFileModel record;
        std::vector<std::string> repairs;  // one line per value that was out of range
    };
    // Blanks and line breaks anywhere in the text are ignored (mail and chat wrap long lines).
    // nullopt with *error set to a sentence the player can read when the line is refused.
    static std::optional<Decoded> Decode(std::string_view line, std::string* error);

    // What a record holds, for the question before it replaces the game.
    struct Summary {
        float playTimeSeconds = 0;
        double cash = 0;
        double gems = 0;
        int elementsUnlocked = 0;
    };
    static Summary Summarize(const SaveFileModel& record);
    // "3 h 07 min"
    static std::string PlayTimeText(float seconds);
    // Several lines: play time, cash, gems, elements unlocked.
    static std::string SummaryText(const Summary& summary);

    // Makes `incoming` the game: the game that is replaced (the live one, else the local save as
    // it would load) is first written as a line to a new file in the data folder, then `incoming`
    // goes live and is written to the local file. With no readable game to replace, nothing is
    // kept. False with *error set, and nothing replaced, when the backup cannot be written; false
    // with *error set when the new game could not be written to disk (it is live then, and the
    // backup stays). The path of the backup goes to *backup (empty when none was needed).
    static bool Replace(SaveFileModel incoming, std::filesystem::path* backup, std::string* error);
    // "save-before-import-YYYYMMDD-HHMMSS.txt" in the data folder; "-2", "-3"... when taken.
    static std::filesystem::path NewBackupPath();
};

}  // namespace game
