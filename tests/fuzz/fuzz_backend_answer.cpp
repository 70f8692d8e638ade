// The reader of the backend's answers: the envelope, then every result record the game reads.
// Whatever the bytes (and whatever HTTP status they come with), reading gives a success with a
// data object or an error with a name; no number, nesting or shape does more, and nothing the
// sanitizers watch (casts out of range included) happens on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/net/PlayFabApi.h"
#include "platform/net/PlayFabClient.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_backend_answer: %s\n", what);
    std::abort();
}

template <class Result>
void ReadAs(const nlohmann::json& data) {
    Result out{};
    std::string why;
    if (!pw::net::FromJson(data, out, &why) && why.empty()) Fail("a result was refused without a reason");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pw::net;
    // The first byte picks the HTTP status: mostly 200 (X-ReportErrorAsSuccess), else others.
    static const long statuses[] = {200, 200, 200, 200, 400, 401, 429, 500, 503, 302};
    HttpResponse response;
    response.transportOk = true;
    response.status = size > 0 ? statuses[data[0] % (sizeof statuses / sizeof statuses[0])] : 200;
    if (size > 0) response.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

    const PlayFabResult result = PlayFabClient::Interpret(response);
    if (!result.ok) {
        if (result.error.error.empty()) Fail("an error without a name");
        if (!(result.error.retryAfterSeconds >= 0) ||
            result.error.retryAfterSeconds > PlayFabClient::kMaxRetryAfterSeconds)
            Fail("a retry wait out of bounds");
        return 0;
    }
    if (!result.data.is_object()) Fail("a success without a data object");
    ReadAs<LoginResult>(result.data);
    ReadAs<AddUsernamePasswordResult>(result.data);
    ReadAs<GetUserDataResult>(result.data);
    ReadAs<UpdateUserDataResult>(result.data);
    ReadAs<RedeemCouponResult>(result.data);
    ReadAs<TradeInfo>(result.data);
    ReadAs<GetTimeResult>(result.data);
    ReadAs<InitiateFileUploadsResponse>(result.data);
    ReadAs<FilesResponse>(result.data);
    ReadAs<ProfileVersionResponse>(result.data);
    ReadAs<Empty>(result.data);
    return 0;
}
