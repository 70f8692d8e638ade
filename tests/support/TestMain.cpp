// Shared main() of every test executable: dummy SDL drivers so no test needs a display
// or a sound card, and no reminder reaches the desktop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/services/LocalNotifications.h"

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // No test hands a reminder to the desktop session of whoever runs it.
    pw::LocalNotifications::SetHandOverEnabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
