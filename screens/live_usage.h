// The machine's live use, sampled once a second for as long as its owner
// lives: processor and memory now and over the last minute, and every
// process. The window owns one for the whole run, so the performance
// section finds a minute of history whenever it is opened; the section only
// reads it.
#pragma once

#include <QObject>

#include <optional>
#include <vector>

#include "usage/performance.h"
#include "usage/usage.h"

class QTimer;

namespace norvesta {

class LiveUsage : public QObject {
public:
    explicit LiveUsage(QObject* parent);
    // Takes one reading now (the timer does it every second).
    void sample();

    std::optional<double> cpu_percent() const { return cpu_percent_; }
    const std::optional<usage::MemoryUse>& memory() const { return memory_; }
    std::optional<double> memory_percent() const;
    const usage::History& cpu_history() const { return cpu_; }
    const usage::History& memory_history() const { return memory_history_; }
    // Every process of the last reading, with its share since the one before.
    const std::vector<usage::ProcessUse>& processes() const { return processes_; }
    // How many readings were taken.
    std::size_t samples() const { return samples_; }

private:
    QTimer* timer_;
    std::optional<usage::CpuTimes> last_;
    std::optional<double> cpu_percent_;
    std::optional<usage::MemoryUse> memory_;
    usage::History cpu_, memory_history_;
    usage::ProcessSampler sampler_;
    std::vector<usage::ProcessUse> processes_;
    std::size_t samples_ = 0;
};

}  // namespace norvesta
