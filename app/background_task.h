// Work that blocks (the scan, the second look) run off the window's thread,
// its outcome handed back to the window.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace norvesta {

// What a task ended with: what it returned or, when it threw, what it threw.
template <class Result>
struct TaskOutcome {
    std::optional<Result> result;
    std::exception_ptr error;  // set when result is empty
};

// Tasks counted from their start until their outcome is posted: while the
// count is above zero a worker may still be waiting for a command.
using TaskCount = std::shared_ptr<std::atomic<int>>;

// Runs work() on a thread of its own. What it returns or throws is posted to
// the application's thread and handed there to deliver(*receiver, outcome),
// unless the receiver is gone by then (a closed window reads as gone). The
// work, and all it holds, ends on the worker thread before the outcome is
// posted. Returns the thread, joinable: keep it to join it, or detach it.
// Throws std::system_error when no thread can be started; then nothing runs
// and count is as it was.
template <class Receiver, class Work, class Deliver>
std::thread start_task(Receiver* receiver, Work work, Deliver deliver, TaskCount count = {}) {
    using Result = std::invoke_result_t<Work&>;
    if (count)
        ++*count;
    try {
        return std::thread([work = std::optional<Work>(std::move(work)), deliver = std::move(deliver),
                            target = QPointer<Receiver>(receiver), count]() mutable {
            TaskOutcome<Result> outcome;
            try {
                outcome.result.emplace((*work)());
            } catch (...) {
                outcome.error = std::current_exception();
            }
            work.reset();
            // The application object outlives every window; target is only
            // looked at on the application's thread.
            QMetaObject::invokeMethod(
                qApp,
                [target, deliver = std::move(deliver), outcome = std::move(outcome)]() mutable {
                    if (!target.isNull())
                        deliver(*target, std::move(outcome));
                },
                Qt::QueuedConnection);
            if (count)
                --*count;
        });
    } catch (...) {
        if (count)
            --*count;
        throw;
    }
}

}  // namespace norvesta
