#include "app/SpendingSaver.h"

namespace app {

bool SpendingSaver::Due(double now, double spending) {
    if (!last_) {
        last_ = spending;  // the figure the game started with: nothing new to save
        return false;
    }
    if (spending != *last_) {
        last_ = spending;
        lastChange_ = now;
        if (!firstChange_) firstChange_ = now;
    }
    if (!firstChange_) return false;
    if (now - lastChange_ < kQuietSeconds && now - *firstChange_ < kLongestWait) return false;
    firstChange_.reset();
    return true;
}

}  // namespace app
