#include "progression/GameServiceScreens.h"

#include <string>

#include "balance/NumberCache.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/GameService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

void AchievementsPrefab::Refresh() {
    const auto& all = AchievementController::All();
    int unlocked = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool done = pw::GameService::IsUnlocked(all[i].name);
        unlocked += done ? 1 : 0;
        // Rows match achievements by position, so the wired rows must follow the order of
        // AchievementController::All.
        AchievementRow& row = rows[i];
        if (row.badge) row.badge->color = done ? unlockedColor : lockedColor;
        if (row.badgeMark) {
            row.badgeMark->SetText(done ? "\xE2\x98\x85" : "?");  // a star once earned
            // The mark takes the locked badge's colour on an unlocked badge, so it differs from
            // its background in both states.
            row.badgeMark->SetColor(done ? lockedColor : dimColor);
        }
        if (row.status) {
            row.status->SetText(done ? "Unlocked" : "Locked");
            row.status->SetColor(done ? goodColor : dimColor);
        }
        if (row.title) row.title->SetColor(done ? textColor : dimColor);
    }
    if (summary)
        summary->SetText(std::to_string(unlocked) + " of " + std::to_string(all.size()) + " unlocked");
}

void AchievementsPrefab::Close() {
    scene().pool().Return(&gameObject());
}

void AchievementsPrefab::OnEnable() {
    // Handlers are added without clearing first; this relies on OnDisable having removed those of
    // the previous showing.
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
    if (leaderboardButton)
        leaderboardButton->onClick.AddListener([] { LeaderboardsController::OpenLeaderboardUI(); });
    Refresh();
}

void AchievementsPrefab::OnDisable() {
    for (pw::Button* b : {closeButton, leaderboardButton})
        if (b) b->onClick.RemoveAllListeners();
}

void LeaderboardPrefab::Close() {
    scene().pool().Return(&gameObject());
}

void LeaderboardPrefab::OnEnable() {
    for (pw::Button* b : {closeButton, okButton})
        if (b) b->onClick.AddListener([this] { Close(); });
    // Report first, so the board shows the hours of this very moment.
    LeaderboardsController::ReportMostTimePlayed();
    const auto hours = pw::GameService::BestScore(LeaderboardsController::MostTimePlayed);
    if (best)
        best->SetText(hours ? std::to_string(*hours) + (*hours == 1 ? " hour" : " hours") : "No score yet");
    if (current) {
        const double played = SaveGameController::GetTotalTimePlayed() / 3600.0;
        current->SetText(
            "This game: " + std::string(NumberCache::GetTwoDecimalNumberFormatStringBuilder(played)) +
            " hours played");
    }
}

void LeaderboardPrefab::OnDisable() {
    for (pw::Button* b : {closeButton, okButton})
        if (b) b->onClick.RemoveAllListeners();
}

void AchievementToastHost::Awake() {
    Instance = this;
    if (toast) toast->SetActive(false);
}

void AchievementToastHost::OnDestroy() {
    // Clears the pointer only if it is still this host, so a newer host stays published.
    if (Instance == this) Instance = nullptr;
}

void AchievementToastHost::Announce(std::string_view name) {
    const auto& all = AchievementController::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name != name) continue;
        // The queue has room for each achievement once plus the sign-in note; an entry that finds
        // it full is dropped.
        if (queued_ < queue_.size()) queue_[queued_++] = i;
        return;
    }
}

void AchievementToastHost::AnnounceSignIn() {
    if (queued_ < queue_.size()) queue_[queued_++] = kSignIn;
}

void AchievementToastHost::Update() {
    if (shownFor_ >= 0.f) {
        shownFor_ += pw::Time::unscaledDeltaTime();
        if (shownFor_ < kShowSeconds) return;
        shownFor_ = -1.f;
        if (toast) toast->SetActive(false);
    }
    if (queued_ == 0) return;
    const std::size_t next = queue_[0];
    for (std::size_t i = 1; i < queued_; ++i) queue_[i - 1] = queue_[i];
    --queued_;
    const bool signIn = next == kSignIn;
    if (heading) heading->SetText(signIn ? "Game services" : "Achievement unlocked");
    if (title)
        title->SetText(signIn ? std::string_view("Signed in: achievements are on")
                              : AchievementController::All()[next].title);
    if (toast) toast->SetActive(true);
    shownFor_ = 0.f;
}

}  // namespace game
