// Records with lists far longer than any machine has: every screen shows the
// first SHOWN_ENTRIES entries of a list and one line "… y N más"; a list of
// exactly SHOWN_ENTRIES shows whole, with no such line.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <functional>

#include "advice/advice.h"
#include "support/records.h"
#include "scan/shown_list.h"
#include "screens/hardware_screen.h"
#include "sections_harness.h"

using namespace norvesta;

namespace {

constexpr std::size_t LONG = 100000;

// "… y 99 800 más": the count in groups of three digits, a narrow no-break
// space between them.
QString grouped_more(long long n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar(0x202F));
    return QStringLiteral("… y %1 más").arg(digits);
}

QString title_of(const QWidget* w) {
    for (const char* name : {"hw_title", "card_title"})
        if (const auto* t = w->findChild<QLabel*>(QString::fromLatin1(name)))
            return t->text();
    return {};
}

QList<QWidget*> children_named(const QWidget* parent, const char* name) {
    return parent->findChildren<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// The card of the given object name and title under the screen.
QWidget* card_titled(const QWidget* root, const char* object_name, const QString& title) {
    for (auto* c : root->findChildren<QWidget*>(QString::fromLatin1(object_name)))
        if (title_of(c) == title)
            return c;
    return nullptr;
}

// One list on one screen: where its entries sit, how many of them are its own
// entries, and how long the list is in a record of n.
struct ListCase {
    const char* name;
    const char* build;
    std::function<QWidget*(const QWidget* cf)> holder;
    std::function<int(const QWidget* holder)> entries;
    std::function<std::size_t(const ScanRecord&)> total;
};

int hw_field_rows(const QWidget* c) { return static_cast<int>(children_named(c, "field_row").size()); }

const std::vector<ListCase>& cases() {
    static const std::vector<ListCase> table = {
        {"memory modules", "hardware",
         [](const QWidget* cf) { return card_titled(cf, "hw_card", QStringLiteral("Memoria RAM")); },
         [](const QWidget* c) { return hw_field_rows(c) - 2; },  // after "Total" and "Módulos detectados"
         [](const ScanRecord& r) { return r.ram.modules.size(); }},
        {"disks", "hardware",
         [](const QWidget* cf) { return card_titled(cf, "hw_card", QStringLiteral("Almacenamiento")); },
         [](const QWidget* c) { return hw_field_rows(c) - 1; },  // before "Libre en C:"
         [](const ScanRecord& r) { return r.disks.size(); }},
        {"graphics adapters", "hardware",
         [](const QWidget* cf) { return cf->findChild<QWidget*>(QStringLiteral("hardware_screen")); },
         [](const QWidget* screen) {
             int n = 0;
             for (const auto* c : children_named(screen, "hw_card"))
                 n += title_of(c) == QLatin1String("GPU");
             return n;
         },
         [](const ScanRecord& r) { return r.gpu.size(); }},
        {"antivirus, security", "seguridad",
         [](const QWidget* cf) { return cf->findChild<QWidget*>(QStringLiteral("antivirus_card")); },
         [](const QWidget* c) { return static_cast<int>(children_named(c, "field_row").size()); },
         [](const ScanRecord& r) { return advice::antivirus_products(r).size(); }},
        {"recommendations", "recomendaciones",
         [](const QWidget* cf) { return cf->findChild<QWidget*>(QStringLiteral("recommendations_card")); },
         [](const QWidget* c) { return static_cast<int>(children_named(c, "recommendation").size()); },
         [](const ScanRecord& r) { return advice::recommendations(r).size(); }},
    };
    return table;
}

const ScanRecord& record_of(std::size_t n) {
    static const ScanRecord at_limit = fixtures::long_lists(SHOWN_ENTRIES);
    static const ScanRecord long_one = fixtures::long_lists(LONG);
    return n == LONG ? long_one : at_limit;
}

int top_in(const QWidget* w, const QWidget* root) { return w->mapTo(root, QPoint(0, 0)).y(); }

}  // namespace

class LongListsTest : public QObject {
    Q_OBJECT

private slots:
    void first_entries_then_the_rest_counted_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("entries");
        for (int i = 0; i < static_cast<int>(cases().size()); ++i)
            for (const std::size_t n : {SHOWN_ENTRIES, LONG})
                QTest::addRow("%s, %d", cases()[i].name, static_cast<int>(n)) << i << static_cast<int>(n);
    }

    void first_entries_then_the_rest_counted() {
        QFETCH(int, which);
        QFETCH(int, entries);
        const ListCase& c = cases()[static_cast<std::size_t>(which)];
        const ScanRecord& record = record_of(static_cast<std::size_t>(entries));
        // Exactly the limit, except the recommendations: one per failing disk
        // (two disks in three) and what else applies.
        const std::size_t total = c.total(record);
        QVERIFY(total <= static_cast<std::size_t>(entries));
        QCOMPARE(total > SHOWN_ENTRIES, static_cast<std::size_t>(entries) == LONG);

        auto cf = sections::build(c.build, &record, sections::WIDE);
        const QWidget* holder = c.holder(cf.get());
        QVERIFY(holder != nullptr);
        QCOMPARE(c.entries(holder), static_cast<int>(shown_count(total)));

        const auto more = holder->findChildren<QLabel*>(QStringLiteral("more_line"), Qt::FindDirectChildrenOnly);
        if (total <= SHOWN_ENTRIES) {
            QVERIFY(more.isEmpty());
            QVERIFY(cf->findChildren<QLabel*>(QStringLiteral("more_line")).isEmpty());
            return;
        }
        QCOMPARE(more.size(), 1);
        QCOMPARE(more.front()->text(), grouped_more(total - SHOWN_ENTRIES));
        QVERIFY(more.front()->isVisibleTo(cf.get()));
        // Below the entries shown, above whatever follows the list.
        const int at = top_in(more.front(), cf.get());
        for (const auto* w : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w == more.front() || !w->isVisibleTo(cf.get()))
                continue;
            const bool after_list = title_of(w) == QLatin1String("Placa madre") ||
                                    (w->objectName() == QLatin1String("field_row") &&
                                     w->findChild<QLabel*>(QStringLiteral("field_label"))->text() ==
                                         QLatin1String("Libre en C::"));
            QVERIFY2(after_list ? top_in(w, cf.get()) > at : top_in(w, cf.get()) < at, qPrintable(w->objectName()));
        }
    }

    // The storage agent: one line per shown disk, then the rest in one line in
    // the tone of the worst of them, then its verdict on DISCO.
    void storage_agent_lines_data() {
        QTest::addColumn<int>("entries");
        QTest::addRow("at the limit") << static_cast<int>(SHOWN_ENTRIES);
        QTest::addRow("long") << static_cast<int>(LONG);
    }
    void storage_agent_lines() {
        QFETCH(int, entries);
        const ScanRecord& record = record_of(static_cast<std::size_t>(entries));
        auto cf = sections::build("agentes", &record, sections::WIDE);
        const QWidget* c = card_titled(cf.get(), "agent_card", QStringLiteral("Agente de almacenamiento"));
        QVERIFY(c != nullptr);
        QStringList lines;
        for (const auto* f : children_named(c, "finding"))
            lines << f->findChild<QLabel*>(QStringLiteral("finding_text"))->text();
        const int shown = static_cast<int>(SHOWN_ENTRIES);
        QCOMPARE(lines.size(), entries == shown ? shown + 1 : shown + 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("SSD Disco 1 de ")));
        QVERIFY(lines[shown - 1].startsWith(QStringLiteral("HDD Disco 200 de ")));
        if (entries != shown)
            QCOMPARE(lines[shown], grouped_more(entries - shown));
        QVERIFY(lines.back().startsWith(QStringLiteral("El disco de C: no se conoce")));
        // A failing disk among the hidden ones still makes the agent critical.
        const auto agents = advice::run_agents(record, scoring::score_record(record));
        QCOMPARE(agents[1].state, advice::State::critical);
        if (entries != shown)
            QCOMPARE(agents[1].findings[SHOWN_ENTRIES].level, advice::State::critical);
    }

    // The report box cuts its lists as the screens do; both copies keep every
    // entry.
    void report_shown_cut_copied_whole() {
        const ScanRecord& record = record_of(LONG);
        auto cf = sections::build("informes", &record, sections::WIDE);
        const QString shown = cf->findChild<QTextEdit*>(QStringLiteral("report_text"))->toPlainText();
        QCOMPARE(shown, QString::fromStdString(
                            advice::report_text(record, scoring::score_record(record), advice::Lists::Shown)));
        QVERIFY(shown.contains(QStringLiteral("\nDisco 200: ")));
        QVERIFY(!shown.contains(QStringLiteral("\nDisco 201: ")));
        const QString more = "\n" + grouped_more(LONG - SHOWN_ENTRIES) + "\n";
        QCOMPARE(shown.count(more), 4);  // modules, disks, adapters, antivirus
        QVERIFY(shown.contains(QStringLiteral("Libre en C: ")));

        QTest::mouseClick(cf->findChild<QPushButton*>(QStringLiteral("copy_report")), Qt::LeftButton);
        const QString report = QGuiApplication::clipboard()->text();
        QVERIFY(report.contains(QStringLiteral("\nDisco 100000: ")));
        QVERIFY(report.contains(QStringLiteral("\nAntivirus 100000: Antivirus 100000")));
        QVERIFY(!report.contains(more));

        QTest::mouseClick(cf->findChild<QPushButton*>(QStringLiteral("copy_json")), Qt::LeftButton);
        QCOMPARE(record_from_json(nlohmann::ordered_json::parse(QGuiApplication::clipboard()->text().toStdString())),
                 record);
    }

    // At the limit the shown report is the whole one.
    void report_at_the_limit_whole() {
        const ScanRecord& record = record_of(SHOWN_ENTRIES);
        const auto scores = scoring::score_record(record);
        QCOMPARE(advice::report_text(record, scores, advice::Lists::Shown), advice::report_text(record, scores));
    }
};

QTEST_MAIN(LongListsTest)
#include "long_lists_test.moc"
