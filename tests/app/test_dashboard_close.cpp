// Closing the window ends the process at once, also while a scan runs.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Pids of live (not zombie) processes whose command line is exactly argv.
QList<int> processes_running(const QStringList& argv) {
    QList<int> pids;
    const QByteArray wanted = argv.join(QChar('\0')).toUtf8() + '\0';
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly) || cmdline.readAll() != wanted)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray s = stat.readAll();
            const qsizetype paren = s.lastIndexOf(')');
            if (paren >= 0 && s.mid(paren + 2, 1) == "Z")
                continue;
        }
        pids << pid;
    }
    return pids;
}

// The command the probe's scan or second look waits for.
const QStringList CHILD = {"sleep", "987.25"};

// The probe program, up and ready. Closed the normal way if the test ends
// early, so that its command does not outlive the test.
struct Probe {
    QList<int> earlier = processes_running(CHILD);  // left by someone else
    QProcess process;

    Probe() = default;
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe() {
        if (process.state() != QProcess::NotRunning) {
            process.write("close\n");
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished();
        }
    }

    // Fails the test when the probe does not say "ready".
    void start(const QString& mode) {
        process.start(CLOSE_PROBE, {mode});
        QVERIFY(process.waitForStarted(10000));
        QByteArray out;
        QTRY_VERIFY2_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("ready"),
                                  (out + process.readAllStandardError()).constData(), 20000);
    }

    // The commands of this probe that are running.
    QList<int> commands() const {
        QList<int> now = processes_running(CHILD);
        for (int pid : earlier)
            now.removeAll(pid);
        return now;
    }
};

}  // namespace

class TestDashboardClose : public QObject {
    Q_OBJECT
private slots:
    void close_ends_process_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("idle") << "idle";
        QTest::newRow("scan blocked") << "block";
        QTest::newRow("scan waiting for a command") << "command";
        QTest::newRow("extended inventory waiting for a command") << "extended";
    }
    void close_ends_process() {
        QFETCH(QString, mode);
        Probe p;
        p.start(mode);
        if (QTest::currentTestFailed())
            return;
        QProcess& probe = p.process;
        QList<int> ours;
        if (mode == "command" || mode == "extended") {
            const auto started = [&] {
                ours = p.commands();
                return !ours.isEmpty();
            };
            QTRY_VERIFY_WITH_TIMEOUT(started(), 10000);
        }

        probe.write("close\n");
        probe.closeWriteChannel();
        // A blocked scan would hold the process for ever; a generous bound
        // only tells "ends" from "hangs".
        if (!probe.waitForFinished(10000)) {
            probe.kill();
            probe.waitForFinished();
            QFAIL("the process did not end after the window closed");
        }
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        const QByteArray err = probe.readAllStandardError();
        QVERIFY2(!err.contains("terminate") && !err.contains("abort") && !err.contains("Abort") &&
                     !err.contains("QThread: Destroyed"),
                 err.constData());
        const auto ended = [&] {
            const QList<int> now = processes_running(CHILD);
            for (int pid : ours)
                if (now.contains(pid))
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 5000);
    }

    // Each new scan ends the second look of the record before it: twenty
    // rescans leave one collection's command running, and closing the window
    // none.
    void rescans_end_the_dropped_second_look() {
        Probe p;
        p.start(QStringLiteral("rescans"));
        if (QTest::currentTestFailed())
            return;
        QProcess& probe = p.process;
        QTRY_COMPARE_WITH_TIMEOUT(p.commands().size(), 1, 10000);
        for (int i = 0; i < 20; ++i) {
            const int dropped = p.commands().value(0);
            probe.write("rescan\n");
            // The old command ends and the new scan's second look starts one.
            QTRY_VERIFY_WITH_TIMEOUT(!p.commands().contains(dropped), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(p.commands().size(), 1, 10000);
        }
        probe.write("close\n");
        probe.closeWriteChannel();
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(p.commands().isEmpty(), 5000);
    }
};

QTEST_GUILESS_MAIN(TestDashboardClose)
#include "test_dashboard_close.moc"
