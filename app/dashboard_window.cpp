#include "app/dashboard_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "scan/platform.h"

#include "screens/hardware_screen.h"
#include "screens/summary_screen.h"
// The seven further sections.
#include "screens/agents_screen.h"
#include "screens/performance_screen.h"
#include "screens/recommendations_screen.h"
#include "screens/reports_screen.h"
#include "screens/score_screen.h"
#include "screens/section_parts.h"
#include "screens/security_screen.h"
#include "screens/software_screen.h"

#ifndef NORVESTA_MAKER_URL
#define NORVESTA_MAKER_URL "www.orrinvale.com"
#endif

namespace norvesta {

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

QString nav_button_sheet(bool active) {
    // Flat, left-aligned; the pressed look is ACTIVE with white text.
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: none; outline: none;"
               " padding: 7px 6px; text-align: left; }"
               "QPushButton:pressed { background-color: %3; color: white; }")
        .arg(qs(active ? palette::ACTIVE : palette::SIDEBAR), qs(active ? palette::WHITE : palette::C_TEXT),
             qs(palette::ACTIVE));
}

const char* const SCAN_BUTTON_SHEET =
    "QPushButton { background-color: #16A34A; color: white; border: none; outline: none; padding: 6px 4px; }"
    "QPushButton:pressed { background-color: #15803D; }"
    "QPushButton:disabled { background-color: #14532D; color: #A7C4B5; }";

// Dark, thin, always shown; the arrows are dropped.
const char* const SCROLLBAR_SHEET =
    "QScrollBar:vertical { background: #0A1530; width: 12px; margin: 0; border: none; }"
    "QScrollBar::handle:vertical { background: #1a2e5a; min-height: 28px; margin: 2px; border-radius: 4px; }"
    "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: #4a7ab5; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

void set_background(QWidget* w, const char* colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(colour));
    pal.setColor(QPalette::Base, QColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The indeterminate bar of the scan: a block a fifth of the trough wide runs
// to the end and back, one pixel per tick of its own 12 ms timer (the style's
// busy animation keeps a clock of its own).
class StepBusyBar : public QProgressBar {
public:
    static constexpr int TICK_MS = 12;

    explicit StepBusyBar(QWidget* parent) : QProgressBar(parent), tick_(new QTimer(this)) {
        tick_->setObjectName(QStringLiteral("progress_tick"));
        tick_->setInterval(TICK_MS);
        QObject::connect(tick_, &QTimer::timeout, this, [this] {
            ++step_;
            update();
        });
    }
    void start() {
        step_ = 0;
        tick_->start();
        update();
    }
    void stop() {
        tick_->stop();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        if (!tick_->isActive())
            return;
        const int span = std::max(1, width() / 5);
        const int travel = std::max(1, width() - span);
        const int pos = step_ % (2 * travel);
        const int x = pos <= travel ? pos : 2 * travel - pos;
        p.fillRect(QRect(x, 0, span, height()), palette().color(QPalette::Highlight));
    }

private:
    QTimer* tick_;
    int step_ = 0;
};

// The first n code points of a UTF-8 text, cut without a mark.
QString first_code_points(const std::string& utf8, qsizetype n) {
    const QList<uint> ucs4 = QString::fromUtf8(utf8).toUcs4();
    const auto cut = ucs4.mid(0, n);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cut.constData()), cut.size());
}

}  // namespace

std::map<std::string, SectionBuilder> further_section_builders() {
    return {
        {"rendimiento", _screen_rendimiento}, {"seguridad", _screen_seguridad},
        {"prevanta", _screen_prevanta},       {"agentes", _screen_agentes},
        {"software", _screen_software},       {"informes", _screen_informes},
        {"recomendaciones", _screen_recomendaciones},
    };
}

const std::map<std::string, QString>& DashboardWindow::titles() {
    static const std::map<std::string, QString> table = {
        {"resumen", qs("  Resumen del equipo")},
        {"hardware", qs("  Hardware")},
        {"rendimiento", qs("  Rendimiento")},
        {"seguridad", qs("  Seguridad")},
        {"prevanta", qs("  Prevanta Score\u2122")},
        {"agentes", qs("  Agentes IA")},
        {"software", qs("  Software")},
        {"informes", qs("  Informes")},
        {"recomendaciones", qs("  Recomendaciones")},
    };
    return table;
}

QString scan_done_text(const ScanRecord& record) {
    return QStringLiteral("Equipo: ") + QString::fromStdString(record.system.computer_name) +
           QStringLiteral("\nCPU: ") + first_code_points(record.cpu.name, 50) + QStringLiteral("\nRAM: ") +
           QString::fromStdString(record.ram.total_gb.text()) + QStringLiteral(" GB");
}

DashboardWindow::DashboardWindow(ScanFunction scan, std::map<std::string, SectionBuilder> further)
    : scan_(std::move(scan)), further_(std::move(further)) {
    root = new Panel(nullptr, QColor(BG));
    root->setWindowTitle(qs(TITLE));
    root->resize(WIDTH, HEIGHT);
    root->setMinimumSize(0, 0);
    // Wheel turns anywhere in the application scroll the content.
    qApp->installEventFilter(this);
    _build_ui();
}

DashboardWindow::~DashboardWindow() {
    qApp->removeEventFilter(this);
    // A worker still running can no longer reach this window (see _run_scan).
    if (worker_.joinable())
        worker_.detach();
    QWidget* doomed = root;
    root = nullptr;
    cf = nullptr;
    canvas = nullptr;
    delete doomed;
}

void DashboardWindow::_build_ui() {
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetNoConstraint);  // the window has no minimum size

    // 1. Header bar.
    auto* header = new Panel(root, QColor(HEADER));
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(HEADER_HEIGHT);
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* h = row(header);
    h->addWidget(label(header, qs("  Norvesta Dashboard"), arial(14, true), QColor(palette::WHITE), QColor(HEADER)));
    h->addStretch(1);
    auto* maker = label(header, QStringLiteral("Orrinvale | ") + qs(NORVESTA_MAKER_URL) + QStringLiteral("  "),
                        arial(9), QColor("#93C5FD"), QColor(HEADER));
    maker->setObjectName(QStringLiteral("maker"));
    h->addWidget(maker);
    outer->addWidget(header);

    // 2. Body.
    auto* body = new Panel(root, QColor(BG));
    body->setObjectName(QStringLiteral("body"));
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* b = row(body);
    outer->addWidget(body, 1);

    // 3. Sidebar.
    sidebar = new Panel(body, QColor(SIDEBAR));
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(SIDEBAR_WIDTH);
    sidebar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    sidebar_stack_ = stack(sidebar);
    auto* brand = label(sidebar, qs("ORRINVALE"), arial(12, true), QColor(palette::WHITE), QColor(SIDEBAR));
    brand->setContentsMargins(0, 10, 0, 10);
    add_stacked(sidebar_stack_, brand, Place::Center);
    add_stacked(sidebar_stack_, separator(sidebar), Place::Stretch);

    auto* scan_area = new Panel(sidebar, QColor(SIDEBAR));
    auto* sa = stack(scan_area, 10, 8);
    btn_scan = new QPushButton(qs(SCAN_TEXT), scan_area);
    btn_scan->setFont(arial(10, true));
    btn_scan->setFlat(true);
    btn_scan->setFocusPolicy(Qt::TabFocus);
    btn_scan->setCursor(Qt::PointingHandCursor);
    btn_scan->setStyleSheet(qs(SCAN_BUTTON_SHEET));
    // "▶" comes from a fallback font with a taller line: keep the height of
    // the resting text so the sidebar does not shift while scanning.
    btn_scan->setFixedHeight(btn_scan->sizeHint().height());
    QObject::connect(btn_scan, &QPushButton::clicked, this, [this] { _start_scan(); });
    add_stacked(sa, btn_scan, Place::Stretch, 0, 4);
    add_stacked(sidebar_stack_, scan_area, Place::Stretch);

    // Created now, placed by the scan control: label and bar in one holder
    // that gives them their 10 px side margins.
    progress_area_ = new Panel(sidebar, QColor(SIDEBAR));
    auto* pa = stack(progress_area_, 10, 0);
    progress_lbl = label(progress_area_, QString(), arial(8), QColor(C_WARN), QColor(SIDEBAR));
    progress_lbl->setWordWrap(true);  // wraps at 180 px: the sidebar less the margins
    progress_lbl->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    progress_bar = new StepBusyBar(progress_area_);
    progress_bar->setTextVisible(false);
    progress_bar->setFixedHeight(8);
    progress_bar->setRange(0, 1);
    progress_bar->setValue(0);
    {
        QPalette pal = progress_bar->palette();
        pal.setColor(QPalette::Highlight, QColor(C_BLUE));
        pal.setColor(QPalette::Base, QColor(ACTIVE));
        pal.setColor(QPalette::Window, QColor(SIDEBAR));
        progress_bar->setPalette(pal);
    }
    add_stacked(pa, progress_lbl, Place::Stretch);
    add_stacked(pa, progress_bar, Place::Stretch, 0, 4);
    progress_area_->hide();

    add_stacked(sidebar_stack_, separator(sidebar), Place::Stretch);
    auto* heading = label(sidebar, qs("SECCIONES"), arial(7, true), QColor(C_MUTED), QColor(SIDEBAR));
    heading->setContentsMargins(12, 6, 12, 6);
    add_stacked(sidebar_stack_, heading, Place::Left);
    for (const auto& item : NAV_ITEMS) {
        auto* btn = new QPushButton(QStringLiteral("  ") + qs(item.label), sidebar);
        btn->setObjectName(qs(item.key));
        btn->setFont(arial(10));
        btn->setFlat(true);
        btn->setFocusPolicy(Qt::TabFocus);
        btn->setCursor(Qt::PointingHandCursor);
        btn->setStyleSheet(nav_button_sheet(false));
        const std::string key = item.key;
        QObject::connect(btn, &QPushButton::clicked, this, [this, key] { _nav(key); });
        add_stacked(sidebar_stack_, btn, Place::Stretch);
        nav_btns[key] = btn;
    }
    add_stacked(sidebar_stack_, separator(sidebar), Place::Stretch, 10, 0);
    sidebar_stack_->addStretch(1);
    b->addWidget(sidebar);

    // 4. Content column.
    auto* column = new Panel(body, QColor(BG));
    column->setObjectName(QStringLiteral("column"));
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* c = stack(column);
    section_bar = new Panel(column, QColor(HEADER));
    section_bar->setObjectName(QStringLiteral("section_bar"));
    section_bar->setFixedHeight(SECTION_BAR_HEIGHT);
    section_bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* sb = row(section_bar);
    lbl_section = label(section_bar, QString(), arial(11, true), QColor(palette::WHITE), QColor(HEADER));
    sb->addWidget(lbl_section);
    sb->addStretch(1);
    c->addWidget(section_bar);

    canvas = new QScrollArea(column);
    canvas->setFrameShape(QFrame::NoFrame);
    canvas->setFocusPolicy(Qt::NoFocus);
    canvas->setWidgetResizable(false);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->verticalScrollBar()->setStyleSheet(qs(SCROLLBAR_SHEET));
    canvas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    set_background(canvas, BG);
    set_background(canvas->viewport(), BG);
    cw = new QWidget;
    set_background(cw, BG);
    cf = new Panel(cw, QColor(BG));
    cf->setObjectName(QStringLiteral("cf"));
    stack(cf);
    canvas->setWidget(cw);
    c->addWidget(canvas, 1);
    b->addWidget(column, 1);

    _nav("resumen");
}

bool DashboardWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Wheel:
        // The window system first hands the event to the QWindow, then to the
        // widget under the pointer: count it once, at the widget.
        if (watched->isWidgetType() && canvas != nullptr) {
            _scroll_units(wheel_.feed(static_cast<QWheelEvent*>(event)->angleDelta().y()));
            event->accept();
            return true;
        }
        break;
    case QEvent::LayoutRequest:
        if (watched == cf)
            _fit_content();
        break;
    case QEvent::Resize:
        if (canvas != nullptr && watched == canvas->viewport())
            _fit_content();
        break;
    default: break;
    }
    return false;
}

// cf spans the visible canvas width; its height is what its content asks for
// at that width. cw, and with it the scroll range, follows cf exactly.
void DashboardWindow::_fit_content() {
    if (canvas == nullptr || cf == nullptr)
        return;
    QLayout* l = cf->layout();
    const int w = canvas->viewport()->width();
    const int h = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
    const QSize size(w, std::max(h, 0));
    if (cf->size() != size)
        cf->setGeometry(QRect(QPoint(0, 0), size));
    if (cw->size() != size)
        cw->resize(size);
}

void DashboardWindow::_scroll_units(int units) {
    if (units == 0)
        return;
    QScrollBar* bar = canvas->verticalScrollBar();
    const int unit = std::max(1, canvas->viewport()->height() / 10);
    bar->setValue(bar->value() + units * unit);  // clamped to the scroll range
}

void DashboardWindow::_nav(const std::string& key) {
    const auto title = titles().find(key);
    if (title == titles().end())
        return;
    for (const auto& [k, btn] : nav_btns) {
        const bool active = k == key;
        btn->setStyleSheet(nav_button_sheet(active));
        btn->setFont(arial(10, active));
    }
    lbl_section->setText(title->second);

    QLayout* l = cf->layout();
    while (QLayoutItem* item = l->takeAt(0))
        delete item;
    const QObjectList children = cf->children();
    for (QObject* child : children)
        if (child != l)
            delete child;
    wheel_.reset();
    canvas->verticalScrollBar()->setValue(0);

    const ScanRecord* record = data ? &*data : nullptr;
    if (key == "resumen" || key == "hardware") {
        if (record == nullptr)
            _screen_welcome(cf);
        else if (key == "resumen")
            _screen_resumen(cf, *record);
        else
            _screen_hardware(cf, *record);
    } else if (const auto builder = further_.find(key); builder != further_.end() && builder->second) {
        builder->second(cf, record);
    }
    _fit_content();
    canvas->verticalScrollBar()->setValue(0);
}

void DashboardWindow::_screen_welcome(QWidget* parent) {
    // The further sections show the same screen before a scan.
    welcome_screen(parent);
}

void DashboardWindow::_start_scan() {
    if (scanning())
        return;
    btn_scan->setEnabled(false);
    btn_scan->setText(qs(SCANNING_TEXT));
    progress_lbl->setText(qs(PROGRESS_TEXT));
    // At the foot of the sidebar's stack, below the closing separator.
    sidebar_stack_->insertWidget(sidebar_stack_->count() - 1, progress_area_);
    progress_area_->show();
    progress_bar->setRange(0, 0);  // indeterminate
    static_cast<StepBusyBar*>(progress_bar)->start();
    try {
        worker_ = std::thread(&DashboardWindow::_run_scan, scan_, QPointer<DashboardWindow>(this));
    } catch (const std::system_error& e) {
        _on_error(QString::fromLocal8Bit(e.what()));
    }
}

void DashboardWindow::_run_scan(ScanFunction scan, QPointer<DashboardWindow> target) {
    std::optional<ScanRecord> record;
    QString error;
    try {
        record = scan();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        // No message to show; the dialog still tells the user the scan failed.
    }
    scan = nullptr;  // the scan's own state ends on this thread
    // The application object outlives every window; target is only looked at
    // on the UI thread, where a closed window reads as null.
    QMetaObject::invokeMethod(
        qApp,
        [target, record = std::move(record), error]() mutable {
            if (target.isNull())
                return;
            if (target->worker_.joinable())
                target->worker_.join();  // it is past its last step
            if (record)
                target->_on_done(std::move(*record));
            else
                target->_on_error(error);
        },
        Qt::QueuedConnection);
}

void DashboardWindow::_return_to_idle() {
    static_cast<StepBusyBar*>(progress_bar)->stop();
    progress_bar->setRange(0, 1);
    progress_bar->setValue(0);
    sidebar_stack_->removeWidget(progress_area_);
    progress_area_->hide();
    progress_lbl->setText(QString());
    btn_scan->setEnabled(true);
    btn_scan->setText(qs(SCAN_TEXT));
}

void DashboardWindow::_on_done(ScanRecord record) {
    _return_to_idle();
    data = std::move(record);
    _nav("resumen");
    _show_dialog(QMessageBox::Information, QStringLiteral("Escaneo completado"), scan_done_text(*data));
}

void DashboardWindow::_on_error(const QString& msg) {
    _return_to_idle();
    _show_dialog(QMessageBox::Critical, QStringLiteral("Error en el escaneo"), msg);
}

void DashboardWindow::_show_dialog(QMessageBox::Icon icon, const QString& title, const QString& text) {
    if (dialog_hook) {
        dialog_hook(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, root);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int DashboardWindow::run() {
    root->show();
    const int status = QApplication::exec();
    if (scanning()) {
        // The worker is inside the scan: end the commands it waits for, let
        // it start no more, and leave without joining or destroying it.
        platform::stop_commands_for_exit();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return status;
}

}  // namespace norvesta
