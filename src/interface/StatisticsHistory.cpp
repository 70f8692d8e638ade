/*
 * Keeps a time-ordered list of earnings samples and carries it between runs as a JSON file.
 * StatisticsRecorder loads the file in Awake and cuts it back to the current play time; after that
 * its countdown in Update calls Sample, which adds a point and writes the whole list again.
 * CashHistory holds the rules both ways: Add keeps times from going backwards and the length
 * within kMaxPoints, and FromText refuses text that breaks the order or the value range. The
 * version counter moves with changes to the list.
 */
#include "interface/StatisticsHistory.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "playfield/MaterialController.h"

namespace game {

// ---- CashHistory ----

void CashHistory::Add(Point p) {
    // JSON has no NaN or infinity and the library writes them as null, which FromText would refuse
    // along with the rest of the file.
    if (!std::isfinite(p.playSeconds) || !std::isfinite(p.cashPerSecond)) return;
    TrimAfter(p.playSeconds);
    // Makes room before the push: with 720 points stored one is erased, and the new one brings the
    // count back to 720.
    if (points_.size() >= kMaxPoints)
        points_.erase(points_.begin(), points_.begin() + (points_.size() - kMaxPoints + 1));
    points_.push_back(p);
    ++version_;
}

void CashHistory::TrimAfter(double playSeconds) {
    // The times never decrease, so the points to drop are all at the end and the scan stops at the
    // first one to keep. A point at exactly playSeconds stays.
    size_t keep = points_.size();
    while (keep > 0 && points_[keep - 1].playSeconds > playSeconds) --keep;
    if (keep == points_.size()) return;
    points_.resize(keep);
    ++version_;
}

std::string CashHistory::ToText() const {
    nlohmann::json points = nlohmann::json::array();
    for (const Point& p : points_) points.push_back({p.playSeconds, p.cashPerSecond});
    nlohmann::json doc = {{"version", kVersion}, {"intervalSeconds", kIntervalSeconds}, {"points", points}};
    return doc.dump() + "\n";
}

bool CashHistory::FromText(const std::string& text, std::string* error) {
    // Each refusal returns through here before points_ is touched; the new points gather in a
    // local list until all have passed.
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int>() != kVersion)
        return fail("not a cash history of version " + std::to_string(kVersion));
    const auto list = doc.find("points");
    if (list == doc.end() || !list->is_array()) return fail("no list of points");
    std::vector<Point> points;
    points.reserve(std::min(list->size(), kMaxPoints));
    for (const nlohmann::json& item : *list) {
        if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number())
            return fail("point " + std::to_string(points.size() + 1) + " is not a pair of numbers");
        const Point p{item[0].get<double>(), item[1].get<double>()};
        if (!std::isfinite(p.playSeconds) || !std::isfinite(p.cashPerSecond) || p.playSeconds < 0 ||
            p.cashPerSecond < 0)
            return fail("point " + std::to_string(points.size() + 1) + " is out of range");
        // Equal times pass, as they do in Add. Point numbers in the messages count from 1.
        if (!points.empty() && p.playSeconds < points.back().playSeconds)
            return fail("point " + std::to_string(points.size() + 1) + " is earlier than the one before");
        points.push_back(p);
    }
    // Cut only after all are checked, so a bad old point still refuses the text. Of 800 points the
    // first 80 go.
    if (points.size() > kMaxPoints) points.erase(points.begin(), points.end() - kMaxPoints);
    points_ = std::move(points);
    ++version_;
    return true;
}

// ---- StatisticsRecorder ----

std::filesystem::path StatisticsRecorder::FilePath() {
    return pw::Paths::DataDir() / CashHistory::kFileName;
}

bool StatisticsRecorder::Load(CashHistory& out, std::string* problem) {
    // Cleared first because a failed FromText leaves its object as it was; this way a damaged file
    // yields an empty history, not the caller's earlier points.
    out.Clear();
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::string error;
    const std::optional<std::string> bytes = pw::AtomicFile::Read(path, &error, 1u << 20);
    if (bytes && out.FromText(*bytes, &error)) return true;
    std::string moved;
    if (const auto aside = pw::AtomicFile::MoveAside(path, &moved)) moved = "moved to " + aside->string();
    const std::string why = "The cash history " + path.string() + " cannot be read (" + error +
                            "); it starts again, the old file " + moved;
    pw::Log::Warning(why);
    if (problem) *problem = why;
    return false;
}

bool StatisticsRecorder::Save(const CashHistory& history) {
    std::string error;
    if (!pw::Paths::EnsureDirectory(pw::Paths::DataDir()) ||
        !pw::AtomicFile::Write(FilePath(), history.ToText(), {}, &error)) {
        pw::Log::Warning("The cash history could not be written to " + FilePath().string() + ": " + error);
        return false;
    }
    return true;
}

void StatisticsRecorder::Sample() {
    const double cps =
        MaterialController::Instance ? MaterialController::Instance->GetAverageEarnings() : 0.0;
    // Clamped at 0 because FromText refuses negative values, and one such point would cost the
    // whole file at the next load.
    history.Add({SaveGameController::GetTotalTimePlayed(), std::max(0.0, cps)});
    // The result can be ignored: the point stays in memory, and the next sample writes the full
    // list again.
    Save(history);
}

void StatisticsRecorder::Awake() {
    Instance = this;
    // Loading comes before the trim, which works on the loaded points: with a save at 3000 s,
    // points stamped later than that are dropped. The file itself changes only at the next Sample.
    Load(history);
    // Points of a game that has since been replaced (a new game, a cloud save) do not belong here.
    history.TrimAfter(SaveGameController::GetTotalTimePlayed());
}

void StatisticsRecorder::Update() {
    secondsToNextPoint -= pw::Time::deltaTime();
    if (secondsToNextPoint > 0.f) return;
    // Set afresh, not added to, so a frame longer than the interval gives one point and no burst
    // of catch-up samples.
    secondsToNextPoint = CashHistory::kIntervalSeconds;
    Sample();
}

void StatisticsRecorder::OnDestroy() {
    // Leaves the pointer alone if another recorder has since taken it over in its own Awake.
    if (Instance == this) Instance = nullptr;
}

}  // namespace game
