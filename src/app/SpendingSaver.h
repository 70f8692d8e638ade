#pragma once
// When to save after the player spends: a browser can end a tab without a word (a phone
// closing it in the background, a crash), and the autosave runs only once a minute. A few
// seconds after a burst of purchases ends, the save is due; a burst that goes on is saved
// at the latest kLongestWait after its first purchase.
#include <optional>

namespace app {

class SpendingSaver {
public:
    static constexpr double kQuietSeconds = 3.0;
    static constexpr double kLongestWait = 10.0;

    // Once a frame with the time in seconds and a figure that changes with every purchase
    // (cash and gems spent, gems earned). True when the save is due now.
    bool Due(double now, double spending);

private:
    std::optional<double> last_;
    std::optional<double> firstChange_;
    double lastChange_ = 0.0;
};

}  // namespace app
