/*
 * Wraps backend calls for trades and the server clock in tasks. Each one builds its request,
 * awaits the answer and either returns a value or throws std::runtime_error inside the task, so a
 * false result never occurs. No state is kept here between calls: the TradeInfo passed in supplies
 * the ids for finishing or cancelling.
 */
#include "online/PlayfabTrade.h"

#include <stdexcept>

#include "persistence/DateTime.h"

namespace game {

pw::Task<pw::net::TradeInfo> PlayfabTrade::OpenTrade(std::vector<std::string> itemsToTrade) {
    pw::net::OpenTradeRequest request;
    request.OfferedInventoryInstanceIds = std::move(itemsToTrade);
    auto openTradeTask = pw::net::PlayFabApi::Instance().OpenTrade(std::move(request));
    const auto result = co_await openTradeTask;
    if (!result.ok) throw std::runtime_error("OpenTrade failed, no trade open");
    co_return result.value;
}

pw::Task<bool> PlayfabTrade::FinishTrade(pw::net::TradeInfo trade) {
    pw::net::AcceptTradeRequest request;
    request.TradeId = trade.TradeId;
    request.OfferingPlayerId = trade.OfferingPlayerId;
    request.AcceptedInventoryInstanceIds = trade.AcceptedInventoryInstanceIds;
    auto acceptTradeTask = pw::net::PlayFabApi::Instance().AcceptTrade(std::move(request));
    const auto result = co_await acceptTradeTask;
    if (!result.ok) throw std::runtime_error("FinishTrade failed, items may not be moved");
    co_return true;
}

pw::Task<bool> PlayfabTrade::CancelTrade(pw::net::TradeInfo trade) {
    auto cancelTradeTask = pw::net::PlayFabApi::Instance().CancelTrade({trade.TradeId});
    const auto result = co_await cancelTradeTask;
    if (!result.ok) throw std::runtime_error("CancelTrade failed, trade may still be open");
    co_return true;
}

pw::Task<std::chrono::system_clock::time_point> PlayfabGeneralCalls::GetServerTime() {
    auto getTimeTask = pw::net::PlayFabApi::Instance().GetTime();
    const auto result = co_await getTimeTask;
    if (!result.ok) throw std::runtime_error("GetTime failed: " + result.error.error);
    // The time arrives as text. ParseIso8601 takes text without an offset as local time, so the
    // answer needs its Z or offset to give the right instant. Malformed text and a date outside
    // the clock's range both end in the exception below.
    auto time = ParseIso8601(result.value.Time);
    if (!time) throw std::runtime_error("GetTime answered an unreadable time");
    co_return *time;
}

}  // namespace game
