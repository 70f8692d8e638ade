#pragma once
// The cash-per-second history of the statistics screen: one point a minute of play, the last
// kMaxPoints of them (twelve hours), kept in the data folder as "cash-history.json" and
// replaced atomically on every point, so a crash loses at most the point being written.
//
//   CashHistory          the points and their text form (no files, no scene);
//   StatisticsRecorder   the scene component that samples the footer's cash-per-second
//                        average every minute of play and writes the file.
//
// Times are seconds of play time (the save's TotalTimePlayed), not wall-clock time, so a
// session left closed for a day leaves no gap of a day in the chart.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace pw {
class Transform;
}  // namespace pw

namespace game {

class CashHistory {
public:
    static constexpr std::size_t kMaxPoints = 720;  // twelve hours of minutes
    static constexpr float kIntervalSeconds = 60.f;
    static constexpr const char* kFileName = "cash-history.json";
    static constexpr int kVersion = 1;

    struct Point {
        double playSeconds = 0;    // the save's play time when sampled
        double cashPerSecond = 0;  // the footer's average over the last minute
        bool operator==(const Point&) const = default;
    };

    // Appends a point; the oldest one goes once there are kMaxPoints. A point earlier than the
    // last one means the play time went back (another game was loaded): the points after it
    // belong to that other game and are dropped first.
    void Add(Point p);
    // Drops the points later than `playSeconds` (those of a game that was replaced).
    void TrimAfter(double playSeconds);
    void Clear() {
        points_.clear();
        ++version_;
    }

    const std::vector<Point>& points() const { return points_; }
    // Changes whenever the points do (screens redraw their chart then).
    unsigned version() const { return version_; }

    std::string ToText() const;
    // Replaces the points by those of `text`; false (and nothing changed) with the reason when
    // it is not a history of this version, holds a value that is not a finite number >= 0, or
    // times out of order. More than kMaxPoints keeps the newest.
    bool FromText(const std::string& text, std::string* error);

private:
    std::vector<Point> points_;
    unsigned version_ = 0;
};

class StatisticsRecorder : public pw::Component {
public:
    static inline StatisticsRecorder* Instance = nullptr;

    CashHistory history;
    // Where OpenStatistics places the screen when the scene has no game controller to give
    // its safe area (interface tests, tools); set where the interface is laid out.
    pw::Transform* panelParent = nullptr;
    float secondsToNextPoint = CashHistory::kIntervalSeconds;

    static std::filesystem::path FilePath();
    // Reads the file of the data folder into `out`. A missing file is an empty history; a
    // damaged one is moved aside (never deleted), logged, and read as empty. True when the
    // file was read or absent.
    static bool Load(CashHistory& out, std::string* problem = nullptr);
    // Writes `history` atomically; false (logged) when the write failed, the old file intact.
    static bool Save(const CashHistory& history);

    // Takes a point now (also what the timer does every minute).
    void Sample();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
