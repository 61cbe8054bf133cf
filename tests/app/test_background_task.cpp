// The background-task helper: the outcome reaches the receiver's thread,
// a failure arrives as its exception, a receiver that is gone gets nothing,
// and the count of running tasks goes back to zero.
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/background_task.h"

using norvesta::TaskOutcome;

namespace {

struct Delivered {
    int calls = 0;
    QThread* thread = nullptr;
    std::optional<int> result;
    std::string error;  // the exception's message, "?" for a non-standard one
};

void record(Delivered& d, TaskOutcome<int> outcome) {
    ++d.calls;
    d.thread = QThread::currentThread();
    d.result = outcome.result;
    if (outcome.error) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::exception& e) {
            d.error = e.what();
        } catch (...) {
            d.error = "?";
        }
    }
}

}  // namespace

class TestBackgroundTask : public QObject {
    Q_OBJECT
private slots:
    void outcome_reaches_the_receivers_thread_data() {
        QTest::addColumn<int>("kind");  // 0 returns, 1 throws a standard exception, 2 throws something else
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        QTest::newRow("returns") << 0 << 42 << "";
        QTest::newRow("throws") << 1 << -1 << "sin respuesta";
        QTest::newRow("throws a non-exception") << 2 << -1 << "?";
    }
    void outcome_reaches_the_receivers_thread() {
        QFETCH(int, kind);
        QFETCH(int, result);
        QFETCH(QString, error);
        QObject receiver;
        Delivered d;
        const auto count = std::make_shared<std::atomic<int>>(0);
        std::thread worker = norvesta::start_task(
            &receiver,
            [kind]() -> int {
                if (kind == 1)
                    throw std::runtime_error("sin respuesta");
                if (kind == 2)
                    throw 7;
                return 42;
            },
            [&d](QObject&, TaskOutcome<int> outcome) { record(d, std::move(outcome)); }, count);
        worker.join();
        QCOMPARE(count->load(), 0);
        QCOMPARE(d.calls, 0);  // posted, not called on the worker
        QTRY_COMPARE(d.calls, 1);
        QCOMPARE(d.thread, QThread::currentThread());
        QCOMPARE(d.result.has_value(), result >= 0);
        if (result >= 0)
            QCOMPARE(*d.result, result);
        QCOMPARE(QString::fromStdString(d.error), error);
    }

    void receiver_gone_gets_nothing() {
        auto receiver = std::make_unique<QObject>();
        Delivered d;
        std::promise<void> go;
        const auto count = std::make_shared<std::atomic<int>>(0);
        std::thread worker = norvesta::start_task(
            receiver.get(),
            [opened = go.get_future().share()] {
                opened.wait();
                return 1;
            },
            [&d](QObject&, TaskOutcome<int> outcome) { record(d, std::move(outcome)); }, count);
        QCOMPARE(count->load(), 1);  // running
        receiver.reset();
        go.set_value();
        worker.join();
        QCOMPARE(count->load(), 0);
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QCOMPARE(d.calls, 0);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundTask)
#include "test_background_task.moc"
