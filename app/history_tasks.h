// The history's reads and writes off the window's thread, one after another
// in the order they were asked for: a new scan's save before the save of its
// second look into the same file, a listing after both.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace norvesta {

class SerialTasks {
public:
    SerialTasks() : thread_([this] { run(); }) {}
    // Every task asked for runs to its end first: a save is never cut short
    // (each one reads and writes a few bounded files).
    ~SerialTasks() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    SerialTasks(const SerialTasks&) = delete;
    SerialTasks& operator=(const SerialTasks&) = delete;

    // Runs work() after every task asked for before it; what it returns is
    // posted to the application's thread and handed there to
    // deliver(*receiver, result), unless the receiver is gone by then. Work
    // that throws hands over what its result type holds by default.
    template <class Receiver, class Work, class Deliver>
    void post(Receiver* receiver, Work work, Deliver deliver) {
        auto pending = pending_;
        ++*pending;
        auto task = [work = std::move(work), deliver = std::move(deliver), target = QPointer<Receiver>(receiver),
                     pending]() mutable {
            std::invoke_result_t<Work&> result{};
            try {
                result = work();
            } catch (...) {
                // Nothing read or written: the default says so.
            }
            QMetaObject::invokeMethod(
                qApp,
                [target, deliver = std::move(deliver), result = std::move(result), pending]() mutable {
                    --*pending;
                    if (!target.isNull())
                        deliver(*target, std::move(result));
                },
                Qt::QueuedConnection);
        };
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back(std::move(task));
        }
        wake_.notify_all();
    }

    // Tasks asked for whose outcome has not been handed over yet.
    bool busy() const { return *pending_ > 0; }

    // Blocks until every task asked for so far has run (their outcomes may
    // still be on their way).
    void wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !running_; });
    }

private:
    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return;  // stopping, and nothing left
                task = std::move(queue_.front());
                queue_.pop_front();
                running_ = true;
            }
            task();
            {
                std::lock_guard lock(mutex_);
                running_ = false;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
    std::thread thread_;  // last: started once everything it uses is there
};

}  // namespace norvesta
