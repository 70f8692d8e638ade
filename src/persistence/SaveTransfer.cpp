#include "persistence/SaveTransfer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "balance/NumberCache.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveFileRepair.h"
#include "persistence/SaveGameController.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/TextCodec.h"

namespace game {
namespace {

// Zero-padded because Decode insists on exactly eight digits: 0x1f becomes "0000001f". The buffer
// holds those eight and the terminator.
std::string Hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

constexpr const char* kDamaged = "This save text is damaged";

}  // namespace

std::string SaveTransfer::Encode(const SaveFileModel& record) {
    const std::string json = JsonTextForm::Serialize(record);
    std::string body = std::string(kPrefix) + std::to_string(kVersion) + "." +
                       pw::TextCodec::Base64Encode(pw::TextCodec::Deflate(json));
    // The checksum is taken over the prefix and version too, without the dot that follows it, and
    // Decode must cut the line at the same place.
    return body + "." + Hex8(pw::TextCodec::Crc32(body));
}

std::optional<SaveTransfer::Decoded> SaveTransfer::Decode(std::string_view input, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<Decoded> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (input.size() > kMaxLineChars) return fail("This text is far too long to be a Pebblewick save.");
    std::string line;
    line.reserve(input.size());
    for (const char c : input)
        if (!std::isspace(static_cast<unsigned char>(c))) line += c;
    if (line.empty()) return fail("There is no save text to import (the text is empty).");
    if (!line.starts_with(kPrefix))
        return fail("This is not a Pebblewick save text (it does not start with PWSAVE).");

    const std::size_t firstDot = line.find('.');
    const std::string_view versionText = std::string_view(line).substr(
        kPrefix.size(), firstDot == std::string::npos ? std::string::npos : firstDot - kPrefix.size());
    int version = 0;
    const auto [end, ec] =
        std::from_chars(versionText.data(), versionText.data() + versionText.size(), version);
    if (versionText.empty() || ec != std::errc() || end != versionText.data() + versionText.size())
        return fail(std::string(kDamaged) + ": its version number cannot be read.");
    if (version != kVersion)
        return fail("This save text has version " + std::string(versionText) + "; this game reads version " +
                    std::to_string(kVersion) + ".");

    const std::size_t lastDot = line.rfind('.');
    if (firstDot == std::string::npos || lastDot == firstDot || line.size() - lastDot - 1 != 8)
        return fail(std::string(kDamaged) + ": it is incomplete (was it cut short when it was copied?).");
    const std::string_view body = std::string_view(line).substr(0, lastDot);
    const std::string_view sum = std::string_view(line).substr(lastDot + 1);
    std::uint32_t stated = 0;
    const auto [sumEnd, sumEc] = std::from_chars(sum.data(), sum.data() + sum.size(), stated, 16);
    if (sumEc != std::errc() || sumEnd != sum.data() + sum.size())
        return fail(std::string(kDamaged) + ": its checksum cannot be read.");
    if (stated != pw::TextCodec::Crc32(body))
        return fail(std::string(kDamaged) +
                    ": its checksum does not match (a character was changed, lost or added).");

    std::string reason;
    const auto packed = pw::TextCodec::Base64Decode(body.substr(firstDot + 1), &reason);
    if (!packed) return fail(std::string(kDamaged) + ": it is not valid base64 (" + reason + ").");
    const auto json = pw::TextCodec::Inflate(*packed, kMaxJsonBytes, &reason);
    if (!json) return fail(std::string(kDamaged) + ": " + reason + ".");

    Decoded out;
    auto record = JsonTextForm::Deserialize(*json, &reason, &out.repairs);
    if (!record) return fail("This save text does not hold a valid save: " + reason + ".");
    out.record = std::move(*record);
    RepairLoadedValues(out.record, &out.repairs);
    SaveGameController::PopulateMissingSaveData(out.record);
    return out;
}

SaveTransfer::Summary SaveTransfer::Summarize(const SaveFileModel& record) {
    Summary s;
    s.playTimeSeconds = record.TotalTimePlayed;
    s.cash = record.CurrentCash;
    s.gems = record.CurrentGems;
    for (const auto& [element, material] : record.MaterialData)
        if (material.Unlocked) ++s.elementsUnlocked;
    return s;
}

std::string SaveTransfer::PlayTimeText(float seconds) {
    // Fractions and leftover seconds are dropped, and negative, NaN or infinite times show as
    // zero. 11250 gives 3 hours with 450 seconds over, hence "3 h 07 min".
    const long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long hours = total / 3600, minutes = (total % 3600) / 60;
    return std::to_string(hours) + " h " + (minutes < 10 ? "0" : "") + std::to_string(minutes) + " min";
}

std::string SaveTransfer::SummaryText(const Summary& s) {
    return "Play time: " + PlayTimeText(s.playTimeSeconds) +
           "\nCash: " + NumberCache::GetTwoDecimalNumberFormat(s.cash) +
           "\nGems: " + NumberCache::GetTwoDecimalNumberFormat(s.gems) +
           "\nElements unlocked: " + std::to_string(s.elementsUnlocked);
}

std::filesystem::path SaveTransfer::NewBackupPath() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path dir = pw::Paths::DataDir();
    const std::string base = std::string("save-before-import-") + stamp;
    std::filesystem::path path = dir / (base + ".txt");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = dir / (base + "-" + std::to_string(n) + ".txt");
    return path;
}

bool SaveTransfer::Replace(SaveFileModel incoming, std::filesystem::path* backup, std::string* error) {
    if (backup) backup->clear();
    std::optional<SaveFileModel> current;
    if (const SaveFileModel* live = SaveGameController::GetSaveFile()) {
        current = *live;
        current->TotalTimePlayed = SaveGameController::GetTotalTimePlayed();
    } else {
        SaveFileModel local;
        if (SaveGameController::ReadLocalRecord(&local, nullptr)) current = std::move(local);
    }
    if (current) {
        const std::filesystem::path path = NewBackupPath();
        std::string reason;
        if (!pw::AtomicFile::Write(path, Encode(*current) + "\n", {}, &reason)) {
            if (error)
                *error = "The current save could not be kept as a backup (" + reason +
                         "), so nothing was replaced.";
            return false;
        }
        if (backup) *backup = path;
    }
    SaveGameController::PopulateMissingSaveData(incoming);
    if (!SaveGameController::LoadCloudGame(std::move(incoming))) {
        if (error)
            *error = "The imported save is in play but could not be written to " +
                     SaveGameController::GetLocalSavePath().string() + " (see the log).";
        return false;
    }
    return true;
}

}  // namespace game
