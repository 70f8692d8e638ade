#pragma once
#include <cstdint>

namespace game {

// Result of the start-up connection to the backend.
enum class PlayfabConnectionStateEnum : std::int32_t {
    ConnectionFailed = 0,                // not signed in after the login attempt
    ConnectedDefaultLoaded = 1,          // signed in, cloud slots loaded, a default slot is chosen
    ConnectedNoDefaultFileSelected = 2,  // signed in, cloud slots loaded, no default slot
};

}  // namespace game
