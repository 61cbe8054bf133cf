// Turns mouse-wheel deltas into whole scroll units.
#pragma once

namespace norvesta {

// One standard notch is 120. Each whole notch of accumulated delta scrolls one
// unit; turning away from the user (positive delta) scrolls up (negative units).
// Fine-grained wheels and touchpads send many deltas below 120: they add up
// instead of being dropped, so two 60s move one unit as one 120 does. A turn
// in the other direction first discards the remainder of the previous one, so
// a full notch always moves one unit at once.
class WheelAccumulator {
public:
    static constexpr int NOTCH = 120;

    // Feeds one wheel delta; returns the units to scroll (negative = up).
    int feed(int delta);
    void reset() { pending_ = 0; }
    int pending() const { return pending_; }

private:
    int pending_ = 0;  // always |pending_| < NOTCH between calls
};

}  // namespace norvesta
