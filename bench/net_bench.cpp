// Cost of the backend client's per-frame pump: idle, and with three requests in flight (held
// open by a dev server told to hang). Target: three requests in flight add at most 0.1 ms to a
// frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/platform/net/DevServerProcess.h"
#include "platform/net/PlayFabClient.h"

namespace {

void BM_PumpIdle(benchmark::State& state) {
    pw::net::PlayFabClient client;
    for (auto _ : state) client.Pump();
}
BENCHMARK(BM_PumpIdle);

void BM_PumpThreeRequestsInFlight(benchmark::State& state) {
    pwtest::DevServerProcess server;
    pw::net::PlayFabClient client(server.Config());
    client.SetSession("bench-ticket", "bench-token");
    pwtest::DevCall(client, server, "Fault", {{"Path", "*"}, {"Mode", "hang"}, {"Seconds", 120}});
    auto config = server.Config();
    config.totalTimeoutSeconds = 120;
    client.Configure(config);
    std::vector<pw::Task<pw::net::PlayFabResult>> calls;
    for (int i = 0; i < 3; ++i)
        calls.push_back(
            client.Call("/Client/GetTime", nlohmann::json::object(), pw::net::AuthKind::SessionTicket));
    // Until the three are sent and waiting for their answers.
    for (int i = 0; i < 200; ++i) {
        client.Pump();
        usleep(1000);
    }
    if (client.InFlight() != 3) state.SkipWithError("the requests did not get under way");
    for (auto _ : state) client.Pump();
    state.counters["inFlight"] = static_cast<double>(client.InFlight());
    client.CancelAll();
}
BENCHMARK(BM_PumpThreeRequestsInFlight);

}  // namespace
