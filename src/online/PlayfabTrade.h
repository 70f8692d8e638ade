#pragma once
// Inventory trades between players. Nothing in the game calls these yet; they make no
// connection test of their own (the backend refuses a call without a sign-in).
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "platform/net/PlayFabApi.h"

namespace game {

class PlayfabTrade {
public:
    PlayfabTrade() = delete;
    // Open to any player, offering `itemsToTrade`. Fails with "OpenTrade failed, no trade open".
    static pw::Task<pw::net::TradeInfo> OpenTrade(std::vector<std::string> itemsToTrade);
    // Fails with "FinishTrade failed, items may not be moved".
    static pw::Task<bool> FinishTrade(pw::net::TradeInfo trade);
    // Fails with "CancelTrade failed, trade may still be open".
    static pw::Task<bool> CancelTrade(pw::net::TradeInfo trade);
};

class PlayfabGeneralCalls {
public:
    PlayfabGeneralCalls() = delete;
    // The backend's clock (UTC); the task fails when the call does.
    static pw::Task<std::chrono::system_clock::time_point> GetServerTime();
};

}  // namespace game
