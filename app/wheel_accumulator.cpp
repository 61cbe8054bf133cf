#include "app/wheel_accumulator.h"

namespace norvesta {

int WheelAccumulator::feed(int delta) {
    if ((delta > 0 && pending_ < 0) || (delta < 0 && pending_ > 0))
        pending_ = 0;
    // Summed in wider arithmetic: a single huge delta must not overflow.
    const long long sum = static_cast<long long>(pending_) + delta;
    const long long notches = sum / NOTCH;  // truncates toward zero
    pending_ = static_cast<int>(sum - notches * NOTCH);
    return static_cast<int>(-notches);
}

}  // namespace norvesta
