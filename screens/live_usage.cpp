#include "screens/live_usage.h"

#include <QTimer>

namespace norvesta {

LiveUsage::LiveUsage(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("live_usage"));
    timer_->setObjectName(QStringLiteral("live_usage_timer"));
    timer_->setInterval(1000);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { sample(); });
    sample();
    timer_->start();
}

void LiveUsage::sample() {
    // The processor share needs two readings a second apart: the first one
    // is a gap.
    const auto now = usage::read_cpu_times();
    cpu_percent_ = last_ && now ? usage::busy_percent(*last_, *now) : std::nullopt;
    if (now)
        last_ = now;
    cpu_.push(cpu_percent_);
    memory_ = usage::read_memory();
    memory_history_.push(memory_percent());
    processes_ = sampler_.sample();
    ++samples_;
}

std::optional<double> LiveUsage::memory_percent() const {
    return memory_ ? usage::used_percent(*memory_) : std::nullopt;
}

}  // namespace norvesta
