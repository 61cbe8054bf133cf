// The dashboard window offscreen: frame, navigation, wheel and scan control,
// the keyboard and what a screen reader hears.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <atomic>
#include <future>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "app/dashboard_window.h"
#include "fixture_record.h"
#include "scan/platform.h"
#include "scoring/scores.h"

using norvesta::DashboardWindow;
using norvesta::ScanRecord;

namespace {

struct Dialog {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    // The window's state at the moment the dialog appears.
    bool button_enabled;
    QString button_text;
    bool progress_shown;
    QString section;
};

// A window shown offscreen whose dialogs are recorded instead of shown.
struct Harness {
    std::unique_ptr<DashboardWindow> w;
    std::vector<Dialog> dialogs;
    std::vector<const ScanRecord*> further_calls;  // data argument of each call

    explicit Harness(
        norvesta::ScanFunction scan = [] { return norvesta::test::fixture_record(); }, int further_height = 3000,
        norvesta::ExtendedFunction extended = {}, std::vector<norvesta::Section> extra = {}) {
        // The shipped sections with a tall screen in place of each further
        // one, built also before a scan: a label inside, and a timer owned
        // by the screen.
        std::vector<norvesta::Section> list = norvesta::all_sections();
        for (auto& section : list) {
            const std::string key = section.key;
            if (key == "resumen" || key == "hardware")
                continue;
            section.needs_record = false;
            section.build = [this, further_height](QWidget* cf, const norvesta::SectionData& d) {
                further_calls.push_back(d.record);
                auto* p = new norvesta::Panel(cf, QColor(DashboardWindow::BG));
                p->setObjectName(QStringLiteral("further"));
                p->setFixedHeight(further_height);
                auto* l = new QLabel(QStringLiteral("contenido"), p);
                l->setObjectName(QStringLiteral("deep"));
                l->move(10, 10);
                auto* t = new QTimer(p);
                t->setObjectName(QStringLiteral("screen_timer"));
                t->start(1000);
                cf->layout()->addWidget(p);
            };
        }
        list.insert(list.end(), extra.begin(), extra.end());
        w = std::make_unique<DashboardWindow>(std::move(scan), std::move(extended), std::move(list));
        w->dialog_hook = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            dialogs.push_back({icon, title, text, w->btn_scan->isEnabled(), w->btn_scan->text(),
                               w->progress_lbl->isVisible() || w->progress_bar->isVisible(), w->lbl_section->text()});
        };
        w->root->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->root));
        settle();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Resizes the window and lets its layout follow.
    void resize(QSize size) const {
        w->resize(size);
        QTRY_COMPARE(w->size(), size);
        settle();
    }

    QScrollBar* bar() const { return w->canvas->verticalScrollBar(); }
    int unit() const { return std::max(1, w->canvas->viewport()->height() / 10); }
};

QColor colour_at_corner(QWidget* widget) { return widget->grab().toImage().pixelColor(2, 2); }

// Keys whose button is bold and painted on ACTIVE.
QStringList highlighted(const DashboardWindow& w) {
    QStringList keys;
    for (const auto& [key, btn] : w.nav_btns) {
        const bool bold = btn->font().bold();
        const bool on_active = colour_at_corner(btn) == QColor(DashboardWindow::ACTIVE);
        if (bold || on_active)
            keys << QString::fromStdString(key) + (bold && on_active ? "" : " (partly)");
        else if (colour_at_corner(btn) != QColor(DashboardWindow::SIDEBAR))
            keys << QString::fromStdString(key) + " (other colour)";
    }
    return keys;
}

QStringList label_texts(QWidget* root) {
    QStringList texts;
    for (auto* l : root->findChildren<QLabel*>())
        texts << l->text();
    return texts;
}

const QStringList WELCOME_TEXTS = {
    QStringLiteral("Norvesta Dashboard"),
    QStringLiteral("Orrinvale"),
    QStringLiteral("Presioná 'Escanear PC' para ver información básica de este equipo."),
};

void verify_idle(const DashboardWindow& w) {
    QVERIFY(w.btn_scan->isEnabled());
    QCOMPARE(w.btn_scan->text(), QStringLiteral("▶ Escanear PC"));
    QVERIFY(!w.progress_lbl->isVisible());
    QVERIFY(!w.progress_bar->isVisible());
    QVERIFY(!w.scanning());
}

// Counts the calls other threads post to the application object, as a
// background task posts its outcome.
struct PostedToApplication : QObject {
    int count = 0;
    bool eventFilter(QObject* target, QEvent* event) override {
        if (target == qApp && event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

// Releases a scan that blocks until told, and counts how often it ran.
struct Gate {
    std::promise<void> release;
    std::shared_future<void> opened = release.get_future().share();
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    norvesta::ScanFunction scan(ScanRecord result) {
        return [f = opened, calls = calls, result] {
            ++*calls;
            f.wait();
            return result;
        };
    }
};

// Every visible interface under iface, depth first in reading order.
void walk(QAccessibleInterface* iface, QList<QAccessibleInterface*>& out) {
    if (iface == nullptr || iface->state().invisible)
        return;
    out << iface;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), out);
}
QList<QAccessibleInterface*> tree(QWidget* root) {
    QList<QAccessibleInterface*> out;
    walk(QAccessible::queryAccessibleInterface(root), out);
    return out;
}
QStringList names(const QList<QAccessibleInterface*>& ifaces, QAccessible::Role role) {
    QStringList out;
    for (auto* i : ifaces)
        if (i->role() == role)
            out << i->text(QAccessible::Name);
    return out;
}
// The names of the children of the group named name.
QStringList group_lines(const QList<QAccessibleInterface*>& ifaces, const QString& name) {
    for (auto* i : ifaces) {
        if (i->role() != QAccessible::Grouping || i->text(QAccessible::Name) != name)
            continue;
        QStringList out;
        for (int c = 0; c < i->childCount(); ++c)
            out << i->child(c)->text(QAccessible::Name);
        return out;
    }
    return {QStringLiteral("no group ") + name};
}

// The widgets of the sidebar's stack, top to bottom, with their natural
// heights.
struct SideItem {
    QWidget* widget;
    QRect rect;  // in sidebar coordinates
    int natural;
};
QList<SideItem> sidebar_items(const DashboardWindow& w) {
    QList<SideItem> out;
    QLayout* l = w.sidebar->findChild<QWidget*>(QStringLiteral("sidebar_stack"))->layout();
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        QWidget* widget = item->widget();
        if (widget == nullptr || !widget->isVisible())
            continue;
        out.append({widget, QRect(widget->mapTo(w.sidebar, QPoint(0, 0)), widget->size()), item->sizeHint().height()});
    }
    return out;
}

void activate(QWidget* window) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Presses a key on the widget that has the focus (the window if none).
void press(QWidget* window, Qt::Key key) {
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key);
}

}  // namespace

class TestDashboardWindow : public QObject {
    Q_OBJECT
private slots:
    void startup_shows_frame_and_welcome() {
        Harness h;
        auto& w = *h.w;
        QCOMPARE(w.root->windowTitle(), QStringLiteral("Norvesta Dashboard — Orrinvale"));
        QCOMPARE(w.root->size(), QSize(1100, 720));
        QCOMPARE(highlighted(w), QStringList{"resumen"});
        QCOMPARE(w.lbl_section->text(), QStringLiteral("  Resumen del equipo"));
        QCOMPARE(label_texts(w.cf), WELCOME_TEXTS);
        QVERIFY(!w.data.has_value());
        verify_idle(w);
        QVERIFY(label_texts(w.root).contains(QStringLiteral("Orrinvale | ") + NORVESTA_MAKER_URL_FOR_TEST + "  "));
        QVERIFY(label_texts(w.root).contains(QStringLiteral("  Norvesta Dashboard")));
        QVERIFY(label_texts(w.root).contains(QStringLiteral("ORRINVALE")));
        QVERIFY(label_texts(w.root).contains(QStringLiteral("SECCIONES")));
        QCOMPARE(colour_at_corner(w.btn_scan), QColor("#16A34A"));
        QCOMPARE(w.btn_scan->font(), norvesta::arial(10, true));
        // The welcome screen is shorter than the canvas: nothing to scroll.
        QCOMPARE(h.bar()->maximum(), 0);
        QVERIFY(h.bar()->isVisible());
    }

    void buttons_follow_table_order() {
        Harness h;
        auto& w = *h.w;
        for (const auto& key : {"software", "hardware", "resumen", "recomendaciones"}) {
            w._nav(key);
            int last_y = -1;
            for (const auto& item : norvesta::all_sections()) {
                QPushButton* btn = w.nav_btns.at(item.key);
                QCOMPARE(btn->text(), QStringLiteral("  ") + QString::fromUtf8(item.label));
                const int y = btn->mapTo(w.sidebar, QPoint(0, 0)).y();
                QVERIFY2(y > last_y, item.key);
                last_y = y;
            }
        }
    }

    void resizing_keeps_fixed_bars_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(1500, 1000);
        QTest::newRow("smaller") << QSize(800, 600);
        QTest::newRow("narrow") << QSize(420, 300);
        QTest::newRow("back to start") << QSize(1100, 720);
    }
    void resizing_keeps_fixed_bars() {
        QFETCH(QSize, size);
        Harness h;
        auto& w = *h.w;
        const int bar_width = h.bar()->width();
        h.resize(size);
        QCOMPARE(w.root->findChild<QWidget*>("header")->height(), 48);
        QCOMPARE(w.section_bar->height(), 36);
        QCOMPARE(w.sidebar->width(), 200);
        QCOMPARE(w.sidebar->height(), size.height() - 48);
        QCOMPARE(h.bar()->width(), bar_width);
        QCOMPARE(w.canvas->viewport()->width(), size.width() - 200 - bar_width);
        QCOMPARE(w.cf->width(), w.canvas->viewport()->width());
        QCOMPARE(w.cw->width(), w.cf->width());
    }

    void window_has_no_minimum_size() {
        Harness h;
        h.w->root->resize(150, 90);
        QTRY_COMPARE(h.w->root->size(), QSize(150, 90));
    }

    void content_height_follows_content() {
        // Wrapped text grows taller as the canvas narrows; the scroll range
        // follows the content panel to its last pixel.
        Harness h;
        auto& w = *h.w;
        w._nav("resumen");
        auto* wrapped = new QLabel(QString("palabra ").repeated(400), w.cf);
        wrapped->setWordWrap(true);
        w.cf->layout()->addWidget(wrapped);
        for (const QSize size : {QSize(1100, 720), QSize(700, 500), QSize(1300, 800)}) {
            h.resize(size);
            QCOMPARE(w.cf->width(), w.canvas->viewport()->width());
            QCOMPARE(w.cf->height(), w.cf->layout()->totalHeightForWidth(w.cf->width()));
            QCOMPARE(h.bar()->maximum(), std::max(0, w.cf->height() - w.canvas->viewport()->height()));
        }
    }

    void scrolling_stops_at_last_pixel() {
        Harness h;
        auto& w = *h.w;
        w._nav("rendimiento");
        Harness::settle();
        QCOMPARE(w.cf->height(), 3000);
        QCOMPARE(h.bar()->maximum(), 3000 - w.canvas->viewport()->height());
        h.bar()->setValue(1'000'000);
        Harness::settle();
        QCOMPARE(h.bar()->value(), h.bar()->maximum());
        // The last pixel of the content sits at the bottom of the viewport.
        QCOMPARE(w.cf->mapTo(w.canvas->viewport(), QPoint(0, 2999)).y(), w.canvas->viewport()->height() - 1);
    }

    void short_content_cannot_scroll() {
        Harness h([] { return norvesta::test::fixture_record(); }, 100);
        auto& w = *h.w;
        w._nav("seguridad");
        Harness::settle();
        QCOMPARE(h.bar()->maximum(), 0);
        auto* deep = w.cf->findChild<QWidget*>("deep");
        QWheelEvent down(QPointF(5, 5), deep->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -480), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(deep, &down);
        QCOMPARE(h.bar()->value(), 0);
        QCOMPARE(w.cf->mapTo(w.canvas->viewport(), QPoint(0, 0)), QPoint(0, 0));
    }

    void wheel_scrolls_whole_units_data() {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("target");  // where the pointer is
        QTest::newRow("+120 one up, over content") << QList<int>{120} << -1 << "deep";
        QTest::newRow("-240 two down, over content") << QList<int>{-240} << 2 << "deep";
        QTest::newRow("60 alone does not move") << QList<int>{60} << 0 << "deep";
        QTest::newRow("two 60s move one up") << QList<int>{60, 60} << -1 << "deep";
        QTest::newRow("over the sidebar") << QList<int>{-120} << 1 << "sidebar";
        QTest::newRow("over the header") << QList<int>{-120, -120, 120} << 1 << "header";
        QTest::newRow("through the window, over content") << QList<int>{-240} << 2 << "window";
        QTest::newRow("through the window, half notches") << QList<int>{60, 60, 60} << -1 << "window";
    }
    void wheel_scrolls_whole_units() {
        QFETCH(QList<int>, deltas);
        QFETCH(int, units);
        QFETCH(QString, target);
        Harness h;
        auto& w = *h.w;
        w._nav("agentes");
        Harness::settle();
        const int start = 1000;
        h.bar()->setValue(start);
        Harness::settle();
        auto* deep = w.cf->findChild<QWidget*>("deep");
        for (int delta : deltas) {
            if (target == "window") {
                // The path of a real wheel: the window system hands the event
                // to the window, which passes it on to the widget under it.
                QWindow* window = w.root->windowHandle();
                const QPoint at = w.canvas->viewport()->mapTo(w.root, QPoint(50, 50));
                QWheelEvent e(at, w.root->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QApplication::sendEvent(window, &e);
            } else {
                QWidget* receiver = target == "deep" ? deep : w.root->findChild<QWidget*>(target);
                QVERIFY(receiver != nullptr);
                QWheelEvent e(QPointF(5, 5), receiver->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(receiver, &e);
            }
        }
        QCOMPARE(h.bar()->value(), start + units * h.unit());
    }

    void navigation_highlights_and_titles_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("welcome");
        const QStringList titles = {"  Resumen del equipo", "  Hardware",        "  Rendimiento",
                                    "  Seguridad",          "  Prevanta Score™", "  Agentes IA",
                                    "  Software",           "  Informes",        "  Recomendaciones"};
        int i = 0;
        for (const auto& item : norvesta::all_sections()) {
            QTest::newRow(item.key) << QString(item.key) << titles[i] << (i < 2);
            ++i;
        }
    }
    void navigation_highlights_and_titles() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(bool, welcome);
        Harness h;
        auto& w = *h.w;
        // From a different section, then the same one again.
        w._nav(key == "informes" ? "hardware" : "informes");
        for (int round = 0; round < 2; ++round) {
            const std::size_t calls = h.further_calls.size();
            w._nav(key.toStdString());
            QCOMPARE(highlighted(w), QStringList{key});
            QCOMPARE(w.lbl_section->text(), title);
            QCOMPARE(w.cf->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
            if (welcome) {
                QCOMPARE(label_texts(w.cf), WELCOME_TEXTS);
            } else {
                QCOMPARE(h.further_calls.size(), calls + 1);
                QCOMPARE(h.further_calls.back(), nullptr);  // no record yet
            }
        }
    }

    void reselecting_rebuilds_at_top() {
        Harness h;
        auto& w = *h.w;
        w._nav("software");
        Harness::settle();
        QPointer<QWidget> old_screen = w.cf->findChild<QWidget*>("further");
        QPointer<QTimer> old_timer = w.cf->findChild<QTimer*>("screen_timer");
        h.bar()->setValue(h.bar()->maximum());
        QVERIFY(h.bar()->value() > 0);
        w._nav("software");
        QVERIFY(old_screen.isNull());
        QVERIFY(old_timer.isNull());  // leaving a section ends its timers
        QVERIFY(w.cf->findChild<QWidget*>("further") != nullptr);
        QCOMPARE(h.bar()->value(), 0);
        // Going from a long screen to a short one also starts at the top.
        h.bar()->setValue(500);
        w._nav("hardware");
        Harness::settle();
        QCOMPARE(h.bar()->value(), 0);
        QCOMPARE(h.bar()->maximum(), 0);
        QCOMPARE(w.cf->findChildren<QObject*>(Qt::FindDirectChildrenOnly).size(), 2);  // layout + welcome
    }

    void further_sections_see_the_record() {
        Harness h;
        auto& w = *h.w;
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        w._nav("prevanta");
        QVERIFY(h.further_calls.back() != nullptr);
        QCOMPARE(*h.further_calls.back(), *w.data);
    }

    void every_shipped_section_builds_one_screen() {
        // With and without a record: one panel in cf, the welcome screen for
        // the sections that need a scan.
        const ScanRecord record = norvesta::test::fixture_record();
        const auto scores = norvesta::scoring::score_record(record);
        for (const bool scanned : {false, true}) {
            norvesta::SectionData data;
            if (scanned) {
                data.record = &record;
                data.scores = &scores;
            }
            for (const auto& section : norvesta::all_sections()) {
                QWidget cf;
                auto* l = new QVBoxLayout(&cf);
                l->setContentsMargins(0, 0, 0, 0);
                norvesta::build_section(section, &cf, data);
                QCOMPARE(l->count(), 1);
                QVERIFY(cf.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() == 1);
                const bool welcome = !label_texts(&cf).isEmpty() && label_texts(&cf) == WELCOME_TEXTS;
                QCOMPARE(welcome, !scanned && section.needs_record);
            }
        }
    }

    void a_registered_section_gets_button_title_and_screen() {
        norvesta::Section extra{
            "extra", "Extra", "  Sección extra", false, false, [](QWidget* cf, const norvesta::SectionData&) {
                auto* p = new norvesta::Panel(cf, QColor(DashboardWindow::BG));
                p->setObjectName(QStringLiteral("extra_screen"));
                cf->layout()->addWidget(p);
            }};
        Harness h([] { return norvesta::test::fixture_record(); }, 3000, {}, {extra});
        auto& w = *h.w;
        QPushButton* btn = w.nav_btns.at("extra");
        QCOMPARE(btn->text(), QStringLiteral("  Extra"));
        // Last in the sidebar and in the tab order, before the content.
        QVERIFY(btn->mapTo(w.sidebar, QPoint(0, 0)).y() >
                w.nav_btns.at("recomendaciones")->mapTo(w.sidebar, QPoint(0, 0)).y());
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(w.lbl_section->text(), QStringLiteral("  Sección extra"));
        QCOMPARE(w.current_section(), std::string("extra"));
        QVERIFY(w.cf->findChild<QWidget*>("extra_screen") != nullptr);
        QCOMPARE(highlighted(w), QStringList{"extra"});
    }

    void extended_inventory_follows_the_scan() {
        // Each collection waits until the test lets it go, and says which
        // scan it belongs to by the number of programs.
        struct Gate {
            std::mutex m;
            std::condition_variable cv;
            int released = 0;
            int started = 0;
        };
        auto gate = std::make_shared<Gate>();
        norvesta::ExtendedFunction collect = [gate] {
            std::unique_lock lock(gate->m);
            const int mine = ++gate->started;
            gate->cv.wait(lock, [&] { return gate->released >= mine; });
            norvesta::inventory::ExtendedInventory inv;
            inv.programs.status = norvesta::inventory::PartStatus::ok_status();
            inv.programs.items.resize(static_cast<std::size_t>(mine));
            return inv;
        };
        const auto release = [gate](int n) {
            {
                std::lock_guard lock(gate->m);
                gate->released = n;
            }
            gate->cv.notify_all();
        };
        Harness h([] { return norvesta::test::fixture_record(); }, 3000, collect);
        auto& w = *h.w;
        QVERIFY(!w.collecting());
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        // Asked for once the dialog is up; the sections know it is coming.
        QVERIFY(w.collecting());
        QVERIFY(w.section_data().extended_pending);
        QVERIFY(w.section_data().extended == nullptr);
        QTRY_COMPARE(gate->started, 1);
        w._nav("software");
        QPointer<QWidget> before = w.cf->findChild<QWidget*>("further");

        // A new scan before the first collection ends: its result is dropped.
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{2});
        QTRY_COMPARE(gate->started, 2);
        release(1);
        QTest::qWait(100);
        QVERIFY(w.collecting());
        QVERIFY(w.section_data().extended == nullptr);

        w._nav("software");
        Harness::settle();
        before = w.cf->findChild<QWidget*>("further");
        h.bar()->setValue(200);
        QCOMPARE(h.bar()->value(), 200);
        const std::size_t calls = h.further_calls.size();
        release(2);
        QTRY_VERIFY(!w.collecting());
        QVERIFY(w.section_data().extended != nullptr);
        QCOMPARE(w.section_data().extended->programs.items.size(), std::size_t{2});
        QVERIFY(w.section_data().scores != nullptr);
        // The section shown is built again where it was scrolled to.
        QVERIFY(before.isNull());
        QCOMPARE(h.further_calls.size(), calls + 1);
        QCOMPARE(h.bar()->value(), 200);
    }

    void extended_inventory_arrives_after_the_dialog() {
        Harness h([] { return norvesta::test::fixture_record(); }, 3000,
                  [] { return norvesta::inventory::ExtendedInventory{}; });
        QTest::mouseClick(h.w->btn_scan, Qt::LeftButton);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        QTRY_VERIFY(!h.w->collecting());
        QVERIFY(h.w->section_data().extended != nullptr);
    }

    void scan_success_lands_on_summary() {
        Harness h;
        auto& w = *h.w;
        w._nav("hardware");
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        const Dialog& d = h.dialogs[0];
        QCOMPARE(d.icon, QMessageBox::Information);
        QCOMPARE(d.title, QStringLiteral("Escaneo completado"));
        QCOMPARE(d.text, QStringLiteral("Equipo: OFICINA-PC\nCPU: Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz\n"
                                        "RAM: 15.8 GB"));
        // Idle again and on the summary before the dialog appears.
        QVERIFY(d.button_enabled);
        QCOMPARE(d.button_text, QStringLiteral("▶ Escanear PC"));
        QVERIFY(!d.progress_shown);
        QCOMPARE(d.section, QStringLiteral("  Resumen del equipo"));
        QCOMPARE(highlighted(w), QStringList{"resumen"});
        QVERIFY(w.data.has_value());
        QCOMPARE(*w.data, norvesta::test::fixture_record());
        verify_idle(w);
    }

    void done_text_data() {
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<qint64>("ram_tenths");  // -1: not obtained
        QTest::addColumn<QString>("expected_cpu");
        QTest::addColumn<QString>("expected_ram");
        const QString fifty = QString("A").repeated(50);
        QTest::newRow("short name whole") << "Ryzen 5" << qint64(160) << "Ryzen 5"
                                          << "16.0";
        QTest::newRow("exactly 50") << fifty << qint64(80) << fifty << "8.0";
        QTest::newRow("51 cut to 50, no mark") << fifty + "Z" << qint64(80) << fifty << "8.0";
        QTest::newRow("cut counts characters, not bytes")
            << QString("Ñ™").repeated(30) << qint64(5) << QString("Ñ™").repeated(25) << "0.5";
        QTest::newRow("astral characters count once") << QString::fromUcs4(U"\U0001F680").repeated(51) << qint64(0)
                                                      << QString::fromUcs4(U"\U0001F680").repeated(50) << "0.0";
        QTest::newRow("memory not obtained") << "CPU" << qint64(-1) << "CPU"
                                             << "0";
        QTest::newRow("empty name") << "" << qint64(159) << ""
                                    << "15.9";
    }
    void done_text() {
        QFETCH(QString, cpu);
        QFETCH(qint64, ram_tenths);
        QFETCH(QString, expected_cpu);
        QFETCH(QString, expected_ram);
        ScanRecord r = norvesta::test::fixture_record("EQUIPO-Ñ");
        r.cpu.name = cpu.toStdString();
        r.ram.total_gb = ram_tenths < 0 ? norvesta::GibFigure::not_obtained()
                                        : norvesta::GibFigure::from_tenths(ram_tenths);
        QCOMPARE(norvesta::scan_done_text(r),
                 "Equipo: EQUIPO-Ñ\nCPU: " + expected_cpu + "\nRAM: " + expected_ram + " GB");
    }

    void scan_failure_keeps_data_and_screen_data() {
        QTest::addColumn<bool>("with_record");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("scan error, no record") << false << "scan"
                                               << "No se pudo leer la memoria física";
        QTest::newRow("scan error, previous record") << true << "scan"
                                                     << "No se pudo obtener el nombre del equipo";
        QTest::newRow("empty message") << true << "runtime"
                                       << "";
        QTest::newRow("not an exception class") << false << "int"
                                                << "";
    }
    void scan_failure_keeps_data_and_screen() {
        QFETCH(bool, with_record);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto fail = std::make_shared<std::atomic<bool>>(!with_record);
        const std::string msg = message.toStdString();
        Harness h([fail, kind, msg]() -> ScanRecord {
            if (!*fail)
                return norvesta::test::fixture_record("PREVIO");
            if (kind == "scan")
                throw norvesta::ScanError(msg);
            if (kind == "runtime")
                throw std::runtime_error(msg);
            throw 42;
        });
        auto& w = *h.w;
        if (with_record) {
            QTest::mouseClick(w.btn_scan, Qt::LeftButton);
            QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
            *fail = true;
        }
        const auto before = w.data;
        w._nav("seguridad");
        QPointer<QWidget> screen = w.cf->findChild<QWidget*>("further");
        const std::size_t calls = h.further_calls.size();
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{with_record ? 2u : 1u});
        const Dialog& d = h.dialogs.back();
        QCOMPARE(d.icon, QMessageBox::Critical);
        QCOMPARE(d.title, QStringLiteral("Error en el escaneo"));
        QCOMPARE(d.text, message);
        QVERIFY(d.button_enabled);
        QVERIFY(!d.progress_shown);
        QCOMPARE(w.data, before);
        QVERIFY(!screen.isNull());  // not rebuilt
        QCOMPARE(h.further_calls.size(), calls);
        QCOMPARE(w.lbl_section->text(), QStringLiteral("  Seguridad"));
        verify_idle(w);
        // The user can scan again at once.
        *fail = false;
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_COMPARE(h.dialogs.back().title, QStringLiteral("Escaneo completado"));
    }

    void scan_in_progress() {
        Gate gate;
        Harness h(gate.scan(norvesta::test::fixture_record("NUEVO")));
        auto& w = *h.w;
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_COMPARE(gate.calls->load(), 1);
        Harness::settle();
        QVERIFY(w.scanning());
        QVERIFY(!w.btn_scan->isEnabled());
        QCOMPARE(w.btn_scan->text(), QStringLiteral("Escaneando…"));
        QCOMPARE(w.progress_lbl->text(), QStringLiteral("Analizando hardware…"));
        QVERIFY(w.progress_lbl->isVisible());
        QVERIFY(w.progress_bar->isVisible());
        QCOMPARE(w.progress_bar->maximum(), 0);  // indeterminate
        // The animation advances on a 12 ms tick: the bar looks different a
        // few ticks later.
        auto* tick = w.progress_bar->findChild<QTimer*>(QStringLiteral("progress_tick"));
        QVERIFY(tick != nullptr);
        QVERIFY(tick->isActive());
        QCOMPARE(tick->interval(), 12);
        const QImage before = w.progress_bar->grab().toImage();
        QTRY_VERIFY(w.progress_bar->grab().toImage() != before);
        // Below the last section button, inside the sidebar, 10 px margins.
        const QPushButton* last = w.nav_btns.at("recomendaciones");
        const QRect lbl = QRect(w.progress_lbl->mapTo(w.sidebar, QPoint(0, 0)), w.progress_lbl->size());
        const QRect bar = QRect(w.progress_bar->mapTo(w.sidebar, QPoint(0, 0)), w.progress_bar->size());
        QVERIFY(lbl.top() > last->geometry().bottom() + 10);
        // Right under the closing separator, the bar right under the label.
        const QWidget* closing = w.sidebar->findChild<QWidget*>(QStringLiteral("closing_separator"));
        QVERIFY(closing != nullptr);
        QCOMPARE(w.sidebar->childAt(100, lbl.top() - 1), closing);
        QCOMPARE(closing->height(), 1);
        QCOMPARE(bar.top(), lbl.bottom() + 1);
        QCOMPARE(lbl.left(), 10);
        QCOMPARE(bar.left(), 10);
        QCOMPARE(bar.width(), 180);
        QCOMPARE(lbl.width(), 180);
        QCOMPARE(w.progress_lbl->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // 4 px below the bar: the sidebar's stack ends there.
        const QWidget* progress_area = w.sidebar->findChild<QWidget*>(QStringLiteral("progress_area"));
        QCOMPARE(w.progress_bar->parentWidget(), progress_area);
        const QRect area(progress_area->mapTo(w.sidebar, QPoint(0, 0)), progress_area->size());
        QCOMPARE(area.bottom() - bar.bottom(), 4);

        // A second press does nothing.
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        w._start_scan();
        Harness::settle();
        QCOMPARE(gate.calls->load(), 1);

        // Navigation stays available.
        w._nav("hardware");
        QCOMPARE(w.lbl_section->text(), QStringLiteral("  Hardware"));
        QCOMPARE(label_texts(w.cf), WELCOME_TEXTS);
        w._nav("informes");
        QCOMPARE(highlighted(w), QStringList{"informes"});
        QVERIFY(h.dialogs.empty());

        gate.release.set_value();
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        QCOMPARE(w.data->system.computer_name, std::string("NUEVO"));
        QCOMPARE(w.lbl_section->text(), QStringLiteral("  Resumen del equipo"));
        verify_idle(w);
        QVERIFY(!tick->isActive());  // the animation stops with the scan
        QCOMPARE(gate.calls->load(), 1);
    }

    void second_scan_replaces_record() {
        auto n = std::make_shared<std::atomic<int>>(0);
        Harness h([n] { return norvesta::test::fixture_record(++*n == 1 ? "PRIMERO" : "SEGUNDO"); });
        auto& w = *h.w;
        for (const char* name : {"PRIMERO", "SEGUNDO"}) {
            w._nav("rendimiento");
            QTest::mouseClick(w.btn_scan, Qt::LeftButton);
            QTRY_VERIFY(!h.dialogs.empty() && h.dialogs.back().text.startsWith(QString("Equipo: ") + name + "\n"));
            QCOMPARE(w.data->system.computer_name, std::string(name));
            w._nav("agentes");
            QCOMPARE(h.further_calls.back()->system.computer_name, std::string(name));
        }
        QCOMPARE(h.dialogs.size(), std::size_t{2});
    }

    void real_dialogs_data() {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<int>("key");
        QTest::newRow("done, closed with Return") << false << int(Qt::Key_Return);
        QTest::newRow("done, closed with Escape") << false << int(Qt::Key_Escape);
        QTest::newRow("error, closed with Enter") << true << int(Qt::Key_Enter);
        QTest::newRow("error, closed with Escape") << true << int(Qt::Key_Escape);
    }
    void real_dialogs() {
        // Modal message boxes in the window's colours, closed from the keyboard.
        QFETCH(bool, fail);
        QFETCH(int, key);
        Harness h([fail]() -> ScanRecord {
            if (fail)
                throw norvesta::ScanError("No se pudo leer la memoria física");
            return norvesta::test::fixture_record();
        });
        auto& w = *h.w;
        w.dialog_hook = nullptr;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool modal = false;
        QColor background, text_colour, button_colour;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !title.isEmpty())
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            modal = box->isModal();
            background = box->grab().toImage().pixelColor(2, 2);
            for (auto* l : box->findChildren<QLabel*>())
                if (l->text() == text)
                    text_colour = l->palette().color(QPalette::WindowText);
            auto* ok = box->findChild<QPushButton*>();
            button_colour = ok->grab().toImage().pixelColor(ok->width() / 2, 3);
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
        poll.start(10);
        QTest::mouseClick(w.btn_scan, Qt::LeftButton);
        QTRY_VERIFY(!title.isEmpty());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(modal);
        QCOMPARE(background, QColor(DashboardWindow::BG));
        QCOMPARE(text_colour, QColor(DashboardWindow::C_TEXT));
        QCOMPARE(button_colour, QColor(DashboardWindow::ACTIVE));
        if (fail) {
            QCOMPARE(title, QStringLiteral("Error en el escaneo"));
            QCOMPARE(icon, QMessageBox::Critical);
            QCOMPARE(text, QStringLiteral("No se pudo leer la memoria física"));
        } else {
            QCOMPARE(title, QStringLiteral("Escaneo completado"));
            QCOMPARE(icon, QMessageBox::Information);
            QCOMPARE(text, norvesta::scan_done_text(*w.data));
        }
        verify_idle(w);
    }

    void sidebar_at_every_size_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scanning");
        QTest::newRow("1100x720 idle") << QSize(1100, 720) << false;
        QTest::newRow("1100x720 scanning") << QSize(1100, 720) << true;
        QTest::newRow("900x440 idle") << QSize(900, 440) << false;
        QTest::newRow("900x440 scanning") << QSize(900, 440) << true;
        QTest::newRow("900x450 scanning") << QSize(900, 450) << true;
        QTest::newRow("640x480 idle") << QSize(640, 480) << false;
        QTest::newRow("400x300 idle") << QSize(400, 300) << false;
        QTest::newRow("400x300 scanning") << QSize(400, 300) << true;
        QTest::newRow("300x120 scanning") << QSize(300, 120) << true;
    }
    void sidebar_at_every_size() {
        // Children keep their order and natural height from the top; what
        // does not fit is cut off at the bottom, and starting a scan moves
        // nothing above the progress area.
        QFETCH(QSize, size);
        QFETCH(bool, scanning);
        Gate gate;
        Harness h(gate.scan(norvesta::test::fixture_record()));
        auto& w = *h.w;
        h.resize(size);
        QCOMPARE(w.sidebar->height(), size.height() - 48);
        const QList<SideItem> idle = sidebar_items(w);
        QCOMPARE(idle.size(), 1 + 1 + 1 + 1 + 1 + 9 + 1);  // brand to closing separator
        QCOMPARE(qobject_cast<QLabel*>(idle.front().widget)->text(), QStringLiteral("ORRINVALE"));
        if (scanning) {
            w._start_scan();
            QTRY_COMPARE(gate.calls->load(), 1);
            Harness::settle();
        }
        const QList<SideItem> items = sidebar_items(w);
        QCOMPARE(items.size(), idle.size() + (scanning ? 1 : 0));
        int below = 0;
        for (const SideItem& item : items) {
            QVERIFY(item.rect.top() >= below);  // in order, no overlap
            if (item.rect.top() < w.sidebar->height())
                QCOMPARE(item.rect.height(), item.natural);
            below = item.rect.bottom() + 1;
        }
        QCOMPARE(items.front().rect.top(), 0);
        for (int i = 0; i < idle.size(); ++i)
            QCOMPARE(items[i].rect, idle[i].rect);  // nothing above the progress area moved
        if (scanning) {
            const QWidget* progress_area = w.sidebar->findChild<QWidget*>(QStringLiteral("progress_area"));
            QCOMPARE(items.back().widget, progress_area);
            QCOMPARE(w.progress_lbl->parentWidget(), progress_area);
            QCOMPARE(items.back().rect.top(), idle.back().rect.bottom() + 1);
        }
        gate.release.set_value();
        if (scanning) {
            QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
            Harness::settle();
            const QList<SideItem> after = sidebar_items(w);
            QCOMPARE(after.size(), idle.size());
            for (int i = 0; i < idle.size(); ++i)
                QCOMPARE(after[i].rect, idle[i].rect);
        }
    }

    void welcome_texts_centred_and_wrapped_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("one_line_each");
        QTest::newRow("1100x720") << QSize(1100, 720) << true;
        QTest::newRow("640x480") << QSize(640, 480) << false;
        QTest::newRow("500x400") << QSize(500, 400) << false;
        QTest::newRow("400x300") << QSize(400, 300) << false;
    }
    void welcome_texts_centred_and_wrapped() {
        QFETCH(QSize, size);
        QFETCH(bool, one_line_each);
        Harness h;
        auto& w = *h.w;
        h.resize(size);
        auto* screen = w.cf->findChild<QWidget*>(QStringLiteral("welcome_screen"));
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->width(), w.canvas->viewport()->width());
        const auto labels = screen->findChildren<norvesta::WrapLabel*>();
        QCOMPARE(labels.size(), 3);
        int lines = 0;
        for (const auto* l : labels) {
            // Inside the 40 px padding, centred in the panel, as tall as its lines.
            QCOMPARE(l->geometry().left(), 40);
            QCOMPARE(l->geometry().right(), screen->width() - 1 - 40);
            QCOMPARE(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QCOMPARE(l->height(), l->heightForWidth(l->width()));
            const QStringList shown = l->lines();
            lines += static_cast<int>(shown.size());
            const QFontMetrics m(l->font());
            for (const QString& line : shown)
                QVERIFY2(m.horizontalAdvance(line) <= l->contentsRect().width(), qPrintable(line));
            QCOMPARE(shown.join(QString()).remove(' '), l->text().remove(' '));
        }
        QCOMPARE(lines == 3, one_line_each);
        QCOMPARE(label_texts(w.cf), WELCOME_TEXTS);
    }

    void keyboard_tab_order() {
        // Nothing in the header takes the focus: scan button, the sections in
        // sidebar order, the content, then round again; the same after a scan.
        Harness h;
        auto& w = *h.w;
        activate(w.root);
        for (QWidget* header_widget : w.root->findChild<QWidget*>("header")->findChildren<QWidget*>())
            QCOMPARE(header_widget->focusPolicy() & Qt::TabFocus, 0);
        QList<QWidget*> expected = {w.btn_scan};
        for (const auto& item : norvesta::all_sections())
            expected << w.nav_btns.at(item.key);
        expected << w.canvas;
        for (int round = 0; round < 2; ++round) {
            w.canvas->setFocus(Qt::TabFocusReason);
            for (QWidget* want : expected) {
                press(w.root, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), want);
            }
            QTest::mouseClick(w.btn_scan, Qt::LeftButton);
            QTRY_COMPARE(h.dialogs.size(), std::size_t(1));
        }
    }

    void focus_ring_follows_focus() {
        Harness h;
        auto& w = *h.w;
        activate(w.root);
        auto* ring = w.root->findChild<QWidget*>(QStringLiteral("focus_ring"));
        QVERIFY(ring != nullptr);
        // The window starts with the focus on the scan button, but shows the
        // ring only once the keyboard is used.
        QCOMPARE(QApplication::focusWidget(), w.btn_scan);
        QVERIFY(!ring->isVisible());
        const QColor blue(DashboardWindow::C_BLUE);
        for (QWidget* target : {static_cast<QWidget*>(w.nav_btns.at("resumen")), static_cast<QWidget*>(w.btn_scan),
                                static_cast<QWidget*>(w.nav_btns.at("software")), static_cast<QWidget*>(w.canvas)}) {
            if (target == w.nav_btns.at("resumen"))
                press(w.root, Qt::Key_Tab);
            else
                target->setFocus(Qt::TabFocusReason);
            Harness::settle();
            QCOMPARE(QApplication::focusWidget(), target);
            QVERIFY(ring->isVisible());
            const QRect r(target->mapTo(w.root, QPoint(0, 0)), target->size());
            QCOMPARE(ring->geometry(), r);
            const QImage shot = w.root->grab().toImage();
            const int mid_y = r.center().y();
            // 2 px on each side, in C_BLUE; the pixel inside is the widget's own.
            for (const QPoint p : {QPoint(r.left(), mid_y), QPoint(r.left() + 1, mid_y), QPoint(r.right(), mid_y),
                                   QPoint(r.right() - 1, mid_y), QPoint(r.center().x(), r.top() + 1),
                                   QPoint(r.center().x(), r.bottom())})
                QCOMPARE(shot.pixelColor(p), blue);
            QVERIFY(shot.pixelColor(r.left() + 2, r.bottom() - 2) != blue);
        }
        // Resizing the window carries the ring along with the content area.
        h.resize(QSize(800, 500));
        QCOMPARE(ring->geometry(), QRect(w.canvas->mapTo(w.root, QPoint(0, 0)), w.canvas->size()));
        w.canvas->clearFocus();
        Harness::settle();
        QVERIFY(!ring->isVisible());
    }

    void keys_scroll_content_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("units");  // from the start at 1000 px; 999: the end, -999: the top
        QTest::newRow("down one unit") << QList<int>{Qt::Key_Down} << 1;
        QTest::newRow("up one unit") << QList<int>{Qt::Key_Up} << -1;
        QTest::newRow("down, down, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1;
        QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << 10;
        QTest::newRow("page up") << QList<int>{Qt::Key_PageUp} << -10;
        QTest::newRow("end") << QList<int>{Qt::Key_End} << 999;
        QTest::newRow("home") << QList<int>{Qt::Key_Home} << -999;
        QTest::newRow("end, then page down stays") << QList<int>{Qt::Key_End, Qt::Key_PageDown} << 999;
        QTest::newRow("left and right do nothing") << QList<int>{Qt::Key_Left, Qt::Key_Right} << 0;
    }
    void keys_scroll_content() {
        QFETCH(QList<int>, keys);
        QFETCH(int, units);
        Harness h;
        auto& w = *h.w;
        activate(w.root);
        w._nav("informes");
        Harness::settle();
        h.bar()->setValue(1000);
        w.canvas->setFocus(Qt::TabFocusReason);
        for (const int key : keys)
            press(w.root, static_cast<Qt::Key>(key));
        const int expected = units == 999 ? h.bar()->maximum() : units == -999 ? 0 : 1000 + units * h.unit();
        QCOMPARE(h.bar()->value(), expected);
        QCOMPARE(QApplication::focusWidget(), w.canvas);
    }

    void f5_starts_one_scan() {
        Gate gate;
        Harness h(gate.scan(norvesta::test::fixture_record("TECLADO")));
        auto& w = *h.w;
        activate(w.root);
        w.nav_btns.at("software")->setFocus(Qt::TabFocusReason);
        press(w.root, Qt::Key_F5);
        QTRY_COMPARE(gate.calls->load(), 1);
        QVERIFY(w.scanning());
        QCOMPARE(w.btn_scan->text(), QStringLiteral("Escaneando…"));
        // Once more during the scan, from the content and from the window.
        w.canvas->setFocus(Qt::TabFocusReason);
        press(w.root, Qt::Key_F5);
        QTest::keyClick(w.root, Qt::Key_F5);
        Harness::settle();
        QCOMPARE(gate.calls->load(), 1);
        gate.release.set_value();
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        QCOMPARE(w.data->system.computer_name, std::string("TECLADO"));
        QCOMPARE(gate.calls->load(), 1);
        // Idle again: F5 scans again.
        press(w.root, Qt::Key_F5);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{2});
        QCOMPARE(gate.calls->load(), 2);
    }

    void enter_and_space_press_the_focused_button_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");  // a section key, or "scan"
        for (const auto& [name, key] : {std::pair{"return", Qt::Key_Return}, std::pair{"enter", Qt::Key_Enter},
                                        std::pair{"space", Qt::Key_Space}}) {
            QTest::newRow(qPrintable(QString(name) + " on hardware")) << int(key) << "hardware";
            QTest::newRow(qPrintable(QString(name) + " on informes")) << int(key) << "informes";
            QTest::newRow(qPrintable(QString(name) + " on scan")) << int(key) << "scan";
        }
    }
    void enter_and_space_press_the_focused_button() {
        QFETCH(int, key);
        QFETCH(QString, button);
        Harness h;
        auto& w = *h.w;
        activate(w.root);
        QWidget* target = button == "scan" ? static_cast<QWidget*>(w.btn_scan)
                                           : static_cast<QWidget*>(w.nav_btns.at(button.toStdString()));
        target->setFocus(Qt::TabFocusReason);
        press(w.root, static_cast<Qt::Key>(key));
        if (button == "scan") {
            QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
            QCOMPARE(h.dialogs[0].title, QStringLiteral("Escaneo completado"));
        } else {
            QCOMPARE(highlighted(w), QStringList{button});
            QVERIFY(h.dialogs.empty());
        }
    }

    void held_keys_press_once() {
        // A held key repeats: the section is built once, one scan starts.
        Harness h;
        auto& w = *h.w;
        activate(w.root);
        const auto hold = [](QWidget* target, Qt::Key key) {
            for (int i = 0; i < 6; ++i) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
                QApplication::sendEvent(target, &press);
            }
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
        };
        QPushButton* informes = w.nav_btns.at("informes");
        informes->setFocus(Qt::TabFocusReason);
        const std::size_t calls = h.further_calls.size();
        hold(informes, Qt::Key_Return);
        QCOMPARE(h.further_calls.size(), calls + 1);
        hold(informes, Qt::Key_F5);
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        Harness::settle();
        QCOMPARE(h.dialogs.size(), std::size_t{1});
    }

    void screen_reader_tree() {
        Gate gate;
        Harness h(gate.scan(norvesta::test::fixture_record("ESCRITORIO-01")));
        auto& w = *h.w;
        // Every control that takes the focus has a name; the sections say
        // which one is current.
        const auto check_controls = [&w](const QString& current) {
            const auto all = tree(w.root);
            QStringList sections;
            QStringList selected;
            for (auto* i : all) {
                auto* widget = qobject_cast<QWidget*>(i->object());
                if (widget != nullptr && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled())
                    [&] {
                        QVERIFY2(!i->text(QAccessible::Name).trimmed().isEmpty(), widget->metaObject()->className());
                    }();
                if (i->text(QAccessible::Name).startsWith(QStringLiteral("Sección "))) {
                    sections << i->text(QAccessible::Name);
                    [&] {
                        QCOMPARE(i->role(), QAccessible::Button);
                        QVERIFY(i->state().selectable);
                    }();
                    if (i->state().selected)
                        selected << i->text(QAccessible::Name);
                }
            }
            [&] {
                QCOMPARE(sections, (QStringList{"Sección Resumen", "Sección Hardware", "Sección Rendimiento",
                                                "Sección Seguridad", "Sección Prevanta Score™", "Sección Agentes IA",
                                                "Sección Software", "Sección Informes", "Sección Recomendaciones"}));
                QCOMPARE(selected, QStringList{current});
            }();
            return all;
        };
        auto before = check_controls("Sección Resumen");
        QVERIFY(names(before, QAccessible::Button).contains("Escanear PC"));
        QVERIFY(!names(before, QAccessible::ProgressBar).contains("Analizando hardware…"));
        QVERIFY(names(before, QAccessible::StaticText)
                    .contains("Presioná 'Escanear PC' para ver información básica de este equipo."));
        w._nav("hardware");
        check_controls("Sección Hardware");

        w._start_scan();
        QTRY_COMPARE(gate.calls->load(), 1);
        Harness::settle();
        const auto during = tree(w.root);
        QVERIFY(names(during, QAccessible::ProgressBar).contains("Analizando hardware…"));
        QVERIFY(names(during, QAccessible::Button).contains("Escaneando…"));
        gate.release.set_value();
        QTRY_COMPARE(h.dialogs.size(), std::size_t{1});
        Harness::settle();

        // The summary: cards are groups named by their titles, rows and
        // scores read as sentences, in order.
        const auto after = check_controls("Sección Resumen");
        QVERIFY(names(after, QAccessible::Button).contains("Escanear PC"));
        QVERIFY(!names(after, QAccessible::ProgressBar).contains("Analizando hardware…"));
        QCOMPARE(group_lines(after, "Información del equipo"),
                 (QStringList{"Equipo: ESCRITORIO-01", "Sistema: Microsoft Windows 11 Pro", "Usuario: lucia",
                              "Fabricante: Dell Inc.", "Modelo: OptiPlex 7090", "Fecha: 15/12/2026 10:30:00",
                              "Antivirus: Windows Defender"}));
        QCOMPARE(group_lines(after, "CPU"), QStringList{"Intel(R) Core(TM) i7-10700 CPU..."});
        QCOMPARE(group_lines(after, "RAM"), QStringList{"15.8 GB"});
        QCOMPARE(group_lines(after, "Disco C"), QStringList{"212.4 GB libres"});
        QCOMPARE(group_lines(after, "GPU"), QStringList{"NVIDIA GeForce GTX 1660 S..."});
        const auto scores = norvesta::scoring::score_record(*w.data);
        const QStringList spoken = {"CPU",       "RAM",         "Disco",       "GPU",
                                    "Seguridad", "Estabilidad", "Temperatura", "Actualizaciones"};
        QStringList categories;
        bool some_unavailable = false;
        for (std::size_t i = 0; i < scores.categories.size(); ++i) {
            const auto& score = scores.categories[i];
            some_unavailable |= !score.value.has_value();
            categories << spoken[int(i)] + ": " +
                              (score.value ? QString::number(*score.value) + " de 100" : QString("no disponible"));
        }
        QVERIFY(some_unavailable);  // "no disponible" is heard somewhere
        QCOMPARE(group_lines(after, "Puntajes por categoría"), categories);
        QVERIFY(names(after, QAccessible::StaticText)
                    .contains("Puntaje general: " + QString::number(*scores.overall.value) + " de 100"));

        w._nav("hardware");
        Harness::settle();
        const auto hardware = check_controls("Sección Hardware");
        const auto processor = group_lines(hardware, "Procesador");
        QCOMPARE(processor.size(), 4);
        QVERIFY(processor[0].startsWith("Score: ") && processor[0].endsWith(" de 100"));
        QCOMPARE(processor.mid(1), (QStringList{"Modelo: Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz",
                                                "Núcleos / Hilos: 8 / 16", "Frecuencia máx.: 2904 MHz"}));
        QCOMPARE(group_lines(hardware, "Memoria RAM").mid(1),
                 (QStringList{"Total: 15.8 GB", "Módulos detectados: 2", "DIMM1: 8.0 GB  3200 MHz",
                              "DIMM2: 8.0 GB  3200 MHz"}));
        QCOMPARE(group_lines(hardware, "Almacenamiento").mid(1),
                 (QStringList{"NVMe: Samsung SSD 970 EVO Plus 500GB — 465.8 GB — Healthy",
                              "HDD: WDC WD10EZEX-08WN4A0 — 931.5 GB — Healthy", "Libre en C: 212.4 GB"}));
        QCOMPARE(group_lines(hardware, "Placa madre").mid(1),
                 (QStringList{"Modelo: 0K240Y", "Marca: Dell Inc.", "BIOS: 1.14.0"}));
        // The content area says which section it shows.
        QCOMPARE(QAccessible::queryAccessibleInterface(w.canvas)->text(QAccessible::Name),
                 QStringLiteral("Contenido: Hardware"));
    }

    void closing_during_scan_leaves_worker_harmless() {
        // A window destroyed while its scan still runs: the destructor does
        // not wait for the scan, and the late result, posted to the
        // application's thread, reaches nothing (no dialog through the
        // window's hook, which counts here).
        Gate gate;
        auto h = std::make_unique<Harness>(gate.scan(norvesta::test::fixture_record()));
        const auto reached = std::make_shared<int>(0);
        h->w->dialog_hook = [reached](QMessageBox::Icon, const QString&, const QString&) { ++*reached; };
        QTest::mouseClick(h->w->btn_scan, Qt::LeftButton);
        QTRY_COMPARE(gate.calls->load(), 1);
        PostedToApplication posted;
        qApp->installEventFilter(&posted);
        h.reset();
        gate.release.set_value();
        // The worker lets go of the scan (and its copy of calls), then posts.
        QTRY_COMPARE(gate.calls.use_count(), 1L);
        QTRY_VERIFY(posted.count >= 1);
        QApplication::processEvents();
        qApp->removeEventFilter(&posted);
        QCOMPARE(*reached, 0);
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QMessageBox*>(top), qPrintable(top->windowTitle()));
    }
};

QTEST_MAIN(TestDashboardWindow)
#include "test_dashboard_window.moc"
