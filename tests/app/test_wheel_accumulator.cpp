#include <QTest>

#include <vector>

#include "app/wheel_accumulator.h"

using norvesta::WheelAccumulator;

Q_DECLARE_METATYPE(std::vector<int>)

class TestWheelAccumulator : public QObject {
    Q_OBJECT
private slots:
    void units_per_sequence_data() {
        QTest::addColumn<std::vector<int>>("deltas");
        QTest::addColumn<std::vector<int>>("units");  // returned after each delta
        QTest::newRow("one notch away scrolls one up") << std::vector{120} << std::vector{-1};
        QTest::newRow("two notches toward scroll two down") << std::vector{-240} << std::vector{2};
        QTest::newRow("half notch alone does nothing") << std::vector{60} << std::vector{0};
        QTest::newRow("two half notches make one") << std::vector{60, 60} << std::vector{0, -1};
        QTest::newRow("fine steps add up") << std::vector{-30, -30, -30, -30, -30} << std::vector{0, 0, 0, 1, 0};
        QTest::newRow("remainder carries over") << std::vector{200, 40} << std::vector{-1, -1};
        QTest::newRow("just short of a notch") << std::vector{119, -119} << std::vector{0, 0};
        QTest::newRow("reversal drops the remainder") << std::vector{60, -120} << std::vector{0, 1};
        QTest::newRow("reversal after partial then partial") << std::vector{-90, 60, 60} << std::vector{0, 0, -1};
        QTest::newRow("zero changes nothing") << std::vector{60, 0, 60} << std::vector{0, 0, -1};
        QTest::newRow("three and a half notches") << std::vector{-420} << std::vector{3};
        QTest::newRow("huge delta does not overflow")
            << std::vector{2147483640, 2147483640} << std::vector{-17895697, -17895697};
    }
    void units_per_sequence() {
        QFETCH(std::vector<int>, deltas);
        QFETCH(std::vector<int>, units);
        WheelAccumulator acc;
        for (std::size_t i = 0; i < deltas.size(); ++i) {
            QCOMPARE(acc.feed(deltas[i]), units[i]);
            QVERIFY(acc.pending() > -WheelAccumulator::NOTCH && acc.pending() < WheelAccumulator::NOTCH);
        }
    }

    void reset_forgets_partial_turns() {
        WheelAccumulator acc;
        QCOMPARE(acc.feed(60), 0);
        acc.reset();
        QCOMPARE(acc.feed(60), 0);
        QCOMPARE(acc.feed(60), -1);
    }
};

QTEST_APPLESS_MAIN(TestWheelAccumulator)
#include "test_wheel_accumulator.moc"
