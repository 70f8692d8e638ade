#pragma once
// The game service's screens, drawn by the game: the achievements (each locked or unlocked, with a
// readable title and what it asks), the hours-played board (this device's best) and the short toast
// that greets an achievement the first time it unlocks. The two screens are pooled and shown through
// the service's presenters; the toast host lives in the scene.
#include <array>
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "progression/AchievementController.h"

namespace pw {
class Button;
class GameObject;
class Image;
class Label;
class Transform;
struct PoolTemplate;
}  // namespace pw

namespace game {

struct AchievementRow {
    pw::Image* badge = nullptr;
    pw::Label* badgeMark = nullptr;
    pw::Label* title = nullptr;
    pw::Label* status = nullptr;
};

class AchievementsPrefab : public pw::Component {
public:
    pw::Button* closeButton = nullptr;
    pw::Button* leaderboardButton = nullptr;
    pw::Label* summary = nullptr;
    std::array<AchievementRow, AchievementController::kCount> rows{};
    pw::Color unlockedColor = pw::Color::Hex(0xFFD75E);
    pw::Color lockedColor = pw::Color::Hex(0x161C2C);
    pw::Color textColor = pw::Color::Hex(0xF2F4F8);
    pw::Color dimColor = pw::Color::Hex(0xA3ADC2);
    pw::Color goodColor = pw::Color::Hex(0x7EE08F);

    // Redraws every row from the service's record.
    void Refresh();
    void Close();

    void OnEnable() override;
    void OnDisable() override;
};

class LeaderboardPrefab : public pw::Component {
public:
    pw::Button* closeButton = nullptr;
    pw::Button* okButton = nullptr;
    pw::Label* best = nullptr;
    pw::Label* current = nullptr;

    void Close();

    void OnEnable() override;
    void OnDisable() override;
};

// Shows "Achievement unlocked" with the title for a few seconds, one achievement after the other.
class AchievementToastHost : public pw::Component {
public:
    static inline AchievementToastHost* Instance = nullptr;
    static constexpr float kShowSeconds = 3.f;

    pw::GameObject* toast = nullptr;
    pw::Label* heading = nullptr;
    pw::Label* title = nullptr;

    // Queues the toast of the achievement with this service name; unknown names are ignored.
    void Announce(std::string_view name);
    // Queues the note that the game service is now signed in and records achievements.
    void AnnounceSignIn();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static constexpr std::size_t kSignIn = AchievementController::kCount;  // queue entry of the sign-in note
    std::array<std::size_t, AchievementController::kCount + 1> queue_{};
    std::size_t queued_ = 0;
    float shownFor_ = -1.f;  // seconds the current toast has been up; < 0 while none is
};

}  // namespace game
