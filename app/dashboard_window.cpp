#include "app/dashboard_window.h"

#include "screens/live_usage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "scan/platform.h"

#include "screens/parts.h"

#ifndef NORVESTA_MAKER_URL
#define NORVESTA_MAKER_URL "www.orrinvale.com"
#endif

namespace norvesta {

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

void set_background(QWidget* w, const char* colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(colour));
    pal.setColor(QPalette::Base, QColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A 2 px C_BLUE frame over the widget that has the keyboard focus, whatever
// that widget's own style (the dark palette shows no focus of its own). It
// follows the focus and the widget's moves, and is cut where the widget is
// cut (content scrolled out of the canvas). It shows once the keyboard has
// been used: the focus the window starts with means nothing to a mouse user.
class FocusRing : public QWidget {
public:
    static constexpr int WIDTH = 2;

    explicit FocusRing(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("focus_ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            target_ = now;
            refresh();
        });
    }

    void keyboard_used() {
        if (!keyboard_) {
            keyboard_ = true;
            refresh();
        }
    }

    // Called when a widget moved, changed size, appeared or disappeared.
    void widget_changed(const QObject* w) {
        if (target_ != nullptr && w->isWidgetType() &&
            (w == target_ || static_cast<const QWidget*>(w)->isAncestorOf(target_)))
            refresh();
    }

    void refresh() {
        QWidget* window = parentWidget();
        QWidget* t = target_;
        if (!keyboard_ || t == nullptr || t == window || t->window() != window || !t->isVisible()) {
            hide();
            return;
        }
        const QRect full(t->mapTo(window, QPoint(0, 0)), t->size());
        QRect shown = full;
        for (QWidget* p = t->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
            shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (shown.isEmpty()) {
            hide();
            return;
        }
        frame_ = full.translated(-shown.topLeft());
        setGeometry(shown);
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect& r = frame_;
        const QColor blue(palette::C_BLUE);
        p.fillRect(QRect(r.left(), r.top(), r.width(), WIDTH), blue);
        p.fillRect(QRect(r.left(), r.bottom() - WIDTH + 1, r.width(), WIDTH), blue);
        p.fillRect(QRect(r.left(), r.top(), WIDTH, r.height()), blue);
        p.fillRect(QRect(r.right() - WIDTH + 1, r.top(), WIDTH, r.height()), blue);
    }

private:
    QPointer<QWidget> target_;
    QRect frame_;
    bool keyboard_ = false;
};

// Whether the wheel over w moves a list that scrolls on its own (a table in
// the content) rather than the content itself.
bool inner_list_scrolls(QWidget* w, const QAbstractScrollArea* content, int dy) {
    for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (p == content)
            return false;
        if (auto* view = qobject_cast<QAbstractItemView*>(p)) {
            const QScrollBar* bar = view->verticalScrollBar();
            return dy > 0 ? bar->value() > bar->minimum() : dy < 0 && bar->value() < bar->maximum();
        }
    }
    return false;
}

// The first n code points of a UTF-8 text, cut without a mark.
QString first_code_points(const std::string& utf8, qsizetype n) {
    const QList<uint> ucs4 = QString::fromUtf8(utf8).toUcs4();
    const auto cut = ucs4.mid(0, n);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cut.constData()), cut.size());
}

}  // namespace

QString scan_done_text(const ScanRecord& record) {
    return QStringLiteral("Equipo: ") + QString::fromStdString(record.system.computer_name) +
           QStringLiteral("\nCPU: ") + first_code_points(record.cpu.name, 50) + QStringLiteral("\nRAM: ") +
           QString::fromStdString(record.ram.total_gb.text()) + QStringLiteral(" GB");
}

DashboardWindow::DashboardWindow(ScanFunction scan, ExtendedFunction extended, std::vector<Section> section_list)
    : scan_(std::move(scan)), extended_fn_(std::move(extended)), sections_(std::move(section_list)) {
    root = new Panel(nullptr, QColor(BG));
    root->setWindowTitle(qs(TITLE));
    root->resize(WIDTH, HEIGHT);
    root->setMinimumSize(0, 0);
    // Wheel turns anywhere in the application scroll the content.
    qApp->installEventFilter(this);
    _build_ui();
    // Sampled from the start, so Rendimiento shows the last minute whenever
    // it is opened.
    section_data_.live = new LiveUsage(root);
    // Tooltips in the dashboard's colours, not the system's light ones.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(HEADER));
    tips.setColor(QPalette::ToolTipText, QColor(palette::WHITE));
    QToolTip::setPalette(tips);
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
    outer->addWidget(_build_header());

    auto* body = new Panel(root, QColor(BG));
    body->setObjectName(QStringLiteral("body"));
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* b = row(body);
    b->addWidget(_build_sidebar(body));
    b->addWidget(_build_content(body), 1);
    outer->addWidget(body, 1);

    // Tab order: scan button, sections in sidebar order, content.
    QWidget* previous = btn_scan;
    for (const auto& section : sections_) {
        QWidget::setTabOrder(previous, nav_btns.at(section.key));
        previous = nav_btns.at(section.key);
    }
    QWidget::setTabOrder(previous, canvas);
    focus_ring_ = new FocusRing(root);

    _nav("resumen");
}

QWidget* DashboardWindow::_build_header() {
    auto* header = new Panel(root, QColor(HEADER));
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(HEADER_HEIGHT);
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* h = row(header);
    h->addWidget(label(header, qs("  Norvesta Dashboard"), arial(14, true), QColor(palette::WHITE), QColor(HEADER)));
    h->addStretch(1);
    auto* maker = label(header, QStringLiteral("Orrinvale | ") + qs(NORVESTA_MAKER_URL) + QStringLiteral("  "),
                        arial(9), QColor(palette::MAKER), QColor(HEADER));
    maker->setObjectName(QStringLiteral("maker"));
    h->addWidget(maker);
    return header;
}

QWidget* DashboardWindow::_build_sidebar(QWidget* body) {
    sidebar = new Panel(body, QColor(SIDEBAR));
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(SIDEBAR_WIDTH);
    sidebar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // Its children keep their natural height and order from the top; on a
    // short window the foot is cut off rather than everything squeezed, and
    // placing the progress area moves nothing above it.
    sidebar_content_ = new Panel(sidebar, QColor(SIDEBAR));
    sidebar_content_->setObjectName(QStringLiteral("sidebar_stack"));
    sidebar_stack_ = stack(sidebar_content_);
    QWidget* const side = sidebar_content_;
    auto* brand = label(side, qs("ORRINVALE"), arial(12, true), QColor(palette::WHITE), QColor(SIDEBAR));
    brand->setContentsMargins(0, 10, 0, 10);
    add_stacked(sidebar_stack_, brand, Place::Center);
    add_stacked(sidebar_stack_, separator(side), Place::Stretch);

    auto* scan_area = new Panel(side, QColor(SIDEBAR));
    auto* sa = stack(scan_area, 10, 8);
    btn_scan = new QPushButton(qs(SCAN_TEXT), scan_area);
    btn_scan->setFont(arial(10, true));
    btn_scan->setFlat(true);
    btn_scan->setFocusPolicy(Qt::TabFocus);
    btn_scan->setCursor(Qt::PointingHandCursor);
    btn_scan->setStyleSheet(sheets::scan_button());
    btn_scan->setAccessibleName(QStringLiteral("Escanear PC"));
    btn_scan->setAccessibleDescription(QStringLiteral("Analiza el hardware de este equipo. Atajo: F5."));
    // "▶" comes from a fallback font with a taller line: keep the height of
    // the resting text so the sidebar does not shift while scanning.
    btn_scan->setFixedHeight(btn_scan->sizeHint().height());
    QObject::connect(btn_scan, &QPushButton::clicked, this, [this] { _start_scan(); });
    add_stacked(sa, btn_scan, Place::Stretch, 0, 4);
    add_stacked(sidebar_stack_, scan_area, Place::Stretch);

    // Created now, placed by the scan control: label and bar in one holder
    // that gives them their 10 px side margins.
    progress_area_ = new Panel(side, QColor(SIDEBAR));
    auto* pa = stack(progress_area_, 10, 0);
    progress_lbl = label(progress_area_, QString(), arial(8), QColor(C_WARN), QColor(SIDEBAR));
    progress_lbl->setWordWrap(true);  // wraps at 180 px: the sidebar less the margins
    progress_lbl->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    progress_bar = new BusyBar(progress_area_);
    progress_bar->setTextVisible(false);
    progress_bar->setFixedHeight(8);
    progress_bar->setRange(0, 1);
    progress_bar->setValue(0);
    progress_bar->setAccessibleName(qs(PROGRESS_TEXT));
    add_stacked(pa, progress_lbl, Place::Stretch);
    add_stacked(pa, progress_bar, Place::Stretch, 0, 4);
    progress_area_->hide();

    add_stacked(sidebar_stack_, separator(side), Place::Stretch);
    auto* heading = label(side, qs("SECCIONES"), arial(7, true), QColor(C_MUTED), QColor(SIDEBAR));
    heading->setContentsMargins(12, 6, 12, 6);
    add_stacked(sidebar_stack_, heading, Place::Left);
    for (const auto& section : sections_) {
        const QString name = QString::fromUtf8(section.label);
        auto* btn = new QPushButton(QStringLiteral("  ") + name, side);
        btn->setObjectName(QString::fromUtf8(section.key));
        btn->setFont(arial(10));
        btn->setFlat(true);
        btn->setFocusPolicy(Qt::TabFocus);
        btn->setCursor(Qt::PointingHandCursor);
        btn->setStyleSheet(sheets::nav_button(false));
        btn->setAccessibleName(QStringLiteral("Sección ") + name);
        const std::string key = section.key;
        // A click takes the focus too, so the keyboard's frame moves with
        // the section instead of staying on the last button tabbed to.
        QObject::connect(btn, &QPushButton::clicked, this, [this, key, btn] {
            btn->setFocus(Qt::MouseFocusReason);
            _nav(key);
        });
        add_stacked(sidebar_stack_, btn, Place::Stretch);
        nav_btns[key] = btn;
    }
    add_stacked(sidebar_stack_, separator(side), Place::Stretch, 10, 0);
    sidebar_stack_->addStretch(1);
    return sidebar;
}

QWidget* DashboardWindow::_build_content(QWidget* body) {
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
    // Reached with Tab after the section buttons, and scrolled with the keys
    // (see _on_key); a click does not take the focus, so no ring for the mouse.
    canvas->setFocusPolicy(Qt::TabFocus);
    canvas->setAccessibleDescription(
        QStringLiteral("Desplazate con las flechas, Re Pág, Av Pág, Inicio y Fin."));
    canvas->setWidgetResizable(false);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->verticalScrollBar()->setStyleSheet(sheets::scrollbar());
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
    return column;
}

bool DashboardWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr && root != nullptr && w->window() == root) {
            static_cast<FocusRing*>(focus_ring_)->keyboard_used();
            return _on_key(w, *static_cast<QKeyEvent*>(event));
        }
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        if (focus_ring_ != nullptr && watched != focus_ring_)
            static_cast<FocusRing*>(focus_ring_)->widget_changed(watched);
        break;
    case QEvent::Wheel:
        // The window system first hands the event to the QWindow, then to the
        // widget under the pointer: count it once, at the widget.
        if (watched->isWidgetType() && canvas != nullptr) {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A list with its own scrollbar inside the content scrolls itself
            // until it reaches its end in that direction.
            if (inner_list_scrolls(static_cast<QWidget*>(watched), canvas, dy))
                return false;
            _scroll_units(wheel_.feed(dy));
            event->accept();
            return true;
        }
        break;
    case QEvent::LayoutRequest:
        if (watched == cf)
            _fit_content();
        else if (watched == sidebar_content_)
            _fit_sidebar();
        break;
    case QEvent::Resize:
        if (canvas != nullptr && watched == canvas->viewport())
            _fit_content();
        else if (watched == sidebar)
            _fit_sidebar();
        if (focus_ring_ != nullptr && watched != focus_ring_)
            static_cast<FocusRing*>(focus_ring_)->widget_changed(watched);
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
    const int visible = canvas->viewport()->width();
    // The further sections keep a readable width on a wide window, centred;
    // the summary and hardware screens fill it.
    const bool fills = current_.empty() || current_ == "resumen" || current_ == "hardware";
    const int w = fills ? visible : std::min(visible, MAX_CONTENT_WIDTH);
    const int h = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
    const QRect place((visible - w) / 2, 0, w, std::max(h, 0));
    if (cf->geometry() != place)
        cf->setGeometry(place);
    const QSize size(visible, place.height());
    if (cw->size() != size)
        cw->resize(size);
}

// The sidebar's stack at its natural height, or the sidebar's if taller (the
// closing stretch takes the rest); the sidebar cuts off what lies below it.
void DashboardWindow::_fit_sidebar() {
    if (sidebar == nullptr || sidebar_content_ == nullptr)
        return;
    const int h = std::max(sidebar_stack_->totalSizeHint().height(), sidebar->height());
    const QRect want(0, 0, sidebar->width(), h);
    if (sidebar_content_->geometry() != want)
        sidebar_content_->setGeometry(want);
}

// Keys anywhere in the window: F5 scans, Enter presses the focused button
// (Space does so by itself), and the focused content area scrolls by the
// wheel's unit (a tenth of its height), a page at a time, or to either end.
// A held F5 or Enter presses once: its repeats would rebuild the screen
// faster than it can be drawn.
bool DashboardWindow::_on_key(QWidget* receiver, const QKeyEvent& key) {
    const int k = key.key();
    if (k == Qt::Key_F5) {
        if (!key.isAutoRepeat())
            btn_scan->click();  // the button's own path: nothing while a scan runs
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(receiver); button != nullptr && button->isEnabled()) {
            if (!key.isAutoRepeat())
                button->click();
            return true;
        }
        return false;
    }
    if (receiver != canvas)
        return false;
    QScrollBar* bar = canvas->verticalScrollBar();
    switch (k) {
    case Qt::Key_Up: _scroll_units(-1); return true;
    case Qt::Key_Down: _scroll_units(1); return true;
    case Qt::Key_PageUp: _scroll_units(-10); return true;
    case Qt::Key_PageDown: _scroll_units(10); return true;
    case Qt::Key_Home: bar->setValue(bar->minimum()); return true;
    case Qt::Key_End: bar->setValue(bar->maximum()); return true;
    default: return false;
    }
}

void DashboardWindow::_scroll_units(int units) {
    if (units == 0)
        return;
    QScrollBar* bar = canvas->verticalScrollBar();
    const int unit = std::max(1, canvas->viewport()->height() / 10);
    bar->setValue(bar->value() + units * unit);  // clamped to the scroll range
}

void DashboardWindow::_nav(const std::string& key) { _show_section(key, false); }

void DashboardWindow::_show_section(const std::string& key, bool keep_scroll) {
    const Section* section = find_section(sections_, key);
    if (section == nullptr)
        return;
    current_ = key;
    const QString title = QString::fromUtf8(section->title);
    for (const auto& [k, btn] : nav_btns) {
        const bool active = k == key;
        btn->setStyleSheet(sheets::nav_button(active));
        btn->setFont(arial(10, active));
        a11y::selectable(btn, active);
    }
    lbl_section->setText(title);
    canvas->setAccessibleName(QStringLiteral("Contenido: ") + title.trimmed());

    const int scrolled = canvas->verticalScrollBar()->value();
    QLayout* l = cf->layout();
    while (QLayoutItem* item = l->takeAt(0))
        delete item;
    const QObjectList children = cf->children();
    for (QObject* child : children)
        if (child != l)
            delete child;
    wheel_.reset();
    canvas->verticalScrollBar()->setValue(0);

    _refresh_section_data();
    if (key == "informes")
        _list_history();  // read when first shown, then kept up to date
    build_section(*section, cf, section_data_);
    // Shown now rather than by the layout's posted call, so that the new
    // screen has its height before the scroll position is set.
    for (QWidget* child : cf->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    cf->layout()->activate();
    _fit_content();
    canvas->verticalScrollBar()->setValue(keep_scroll ? scrolled : 0);
}

void DashboardWindow::_refresh_section_data() {
    if (data && !scores_)
        scores_ = scoring::score_record(*data, extended_ ? &*extended_ : nullptr);
    section_data_.record = data ? &*data : nullptr;
    section_data_.scores = data && scores_ ? &*scores_ : nullptr;
    section_data_.extended = extended_ ? &*extended_ : nullptr;
}

void DashboardWindow::_screen_welcome(QWidget* parent) {
    // The further sections show the same screen before a scan.
    welcome_screen(parent);
}

void DashboardWindow::_start_scan() {
    if (scanning())
        return;
    if (section_data_.extended_pending) {
        // The stored record's collection stops here (or does not start), and
        // what it brings back is dropped; the sections keep saying it is
        // being analysed.
        if (extended_batch_)
            extended_batch_->end();
        extended_batch_.reset();
        ++generation_;
    }
    btn_scan->setEnabled(false);
    btn_scan->setText(qs(SCANNING_TEXT));
    btn_scan->setAccessibleName(qs(SCANNING_TEXT));
    progress_lbl->setText(qs(PROGRESS_TEXT));
    // At the foot of the sidebar's stack, below the closing separator.
    sidebar_stack_->insertWidget(sidebar_stack_->count() - 1, progress_area_);
    progress_area_->show();
    progress_bar->setRange(0, 0);  // indeterminate
    static_cast<BusyBar*>(progress_bar)->start();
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
    static_cast<BusyBar*>(progress_bar)->stop();
    progress_bar->setRange(0, 1);
    progress_bar->setValue(0);
    sidebar_stack_->removeWidget(progress_area_);
    progress_area_->hide();
    progress_lbl->setText(QString());
    btn_scan->setEnabled(true);
    btn_scan->setText(qs(SCAN_TEXT));
    btn_scan->setAccessibleName(QStringLiteral("Escanear PC"));
}

void DashboardWindow::_on_done(ScanRecord record) {
    _return_to_idle();
    data = std::move(record);
    // A new record: the old extended inventory and scores go, and anything
    // still being collected for the old record is dropped when it arrives.
    ++generation_;
    extended_.reset();
    scores_.reset();
    section_data_.extended_pending = static_cast<bool>(extended_fn_);
    _keep_scan();
    _nav("resumen");
    // Collected while the dialog is read: posted now, run once it is shown.
    QTimer::singleShot(0, root, [this, generation = generation_] {
        if (generation == generation_)
            _start_extended();
    });
    _show_dialog(QMessageBox::Information, QStringLiteral("Escaneo completado"), scan_done_text(*data));
    if (!history_data_.error.empty() && !history_error_said_) {
        history_error_said_ = true;  // once: the dashboard goes on without it
        _show_dialog(QMessageBox::Warning, QStringLiteral("Historial de escaneos"),
                     QString::fromStdString(history_data_.error) +
                         QStringLiteral(".\nEl tablero sigue funcionando sin guardar el historial."));
    }
}

void DashboardWindow::keep_history(std::filesystem::path folder) {
    history_.emplace(std::move(folder));
    history_data_.compare = [this](const std::string& older, const std::string& newer)
        -> std::optional<history::ChangesSince> {
        if (!history_)
            return std::nullopt;
        const auto a = history_->load(older), b = history_->load(newer);
        if (!a || !b)
            return std::nullopt;
        return history::changes_since(&*a, *b);
    };
    history_data_.clear = [this] {
        // Posted: the section that asked is rebuilt.
        QTimer::singleShot(0, root, [this] { _clear_history(); });
    };
    section_data_.history = &history_data_;
}

void DashboardWindow::_list_history() {
    if (!history_ || history_listed_)
        return;
    auto listing = history_->list();
    history_data_.entries = std::move(listing.entries);
    history_data_.damaged = std::move(listing.damaged);
    history_listed_ = true;
}

void DashboardWindow::_keep_scan() {
    if (!history_ || !data)
        return;
    // The scan kept before this one: the newest file, whoever kept it.
    const auto before = history_->newest(1);
    kept_before_ = before.empty() ? std::nullopt : std::optional<history::KeptScan>(before.front());
    kept_ = history::KeptScan{*data, std::nullopt};
    std::string error;
    const auto id = history_->save(*kept_, error);
    kept_id_ = id.value_or(std::string());
    history_data_.error = id ? std::string() : error;
    history_data_.since = history::changes_since(kept_before_ ? &*kept_before_ : nullptr, *kept_);
    if (id && history_listed_) {
        auto& entries = history_data_.entries;
        entries.insert(entries.begin(), history::Entry{*id, history::summarize(*kept_)});
        if (entries.size() > history::KEEP_NEWEST)
            entries.resize(history::KEEP_NEWEST);
    }
}

void DashboardWindow::_keep_extended() {
    if (!history_ || !kept_ || !extended_)
        return;
    kept_->extended = *extended_;
    history_data_.since = history::changes_since(kept_before_ ? &*kept_before_ : nullptr, *kept_);
    if (kept_id_.empty())
        return;  // not kept: the error was said
    std::string error;
    if (!history_->save(*kept_, kept_id_, error)) {
        history_data_.error = error;
        return;
    }
    for (auto& e : history_data_.entries)
        if (e.id == kept_id_)
            e.summary = history::summarize(*kept_);
}

void DashboardWindow::_clear_history() {
    if (!history_ || root == nullptr)
        return;
    _list_history();
    const auto n = history_data_.entries.size() + history_data_.damaged.size();
    if (!_confirm(QStringLiteral("Borrar historial"),
                  QStringLiteral("¿Borrar los %1 escaneos guardados del historial de este equipo? No se puede "
                                 "deshacer.")
                      .arg(n)))
        return;
    std::string error;
    if (!history_->clear(error))
        _show_dialog(QMessageBox::Warning, QStringLiteral("Historial de escaneos"), QString::fromStdString(error));
    history_listed_ = false;
    _list_history();
    kept_id_.clear();
    kept_.reset();
    kept_before_.reset();
    history_data_.since.reset();
    if (find_section(sections_, current_) != nullptr)
        _show_section(current_, true);
}

bool DashboardWindow::_confirm(const QString& title, const QString& text) {
    if (confirm_hook)
        return confirm_hook(title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, root);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setFont(arial(10));
    box.setStyleSheet(sheets::dialog());
    return box.exec() == QMessageBox::Yes;
}

void DashboardWindow::_start_extended() {
    if (!extended_fn_ || !data) {
        section_data_.extended_pending = false;
        return;
    }
    section_data_.extended_pending = true;
    ++*extended_running_;
    try {
        auto batch = std::make_shared<platform::CommandBatch>();
        // Detached: a collection for an older record may still be ending
        // when a newer one starts; a new scan ends its commands.
        std::thread([collect = extended_fn_, generation = generation_, running = extended_running_, batch,
                     target = QPointer<DashboardWindow>(this)]() mutable {
            std::optional<inventory::ExtendedInventory> result;
            try {
                const platform::CommandBatchScope scope(*batch);
                result = collect();
            } catch (...) {
                // The sections say the parts are not available.
            }
            collect = nullptr;
            QMetaObject::invokeMethod(
                qApp,
                [target, generation, result = std::move(result)]() mutable {
                    if (!target.isNull())
                        target->_on_extended(generation, std::move(result));
                },
                Qt::QueuedConnection);
            --*running;
        }).detach();
        extended_batch_ = std::move(batch);
    } catch (const std::system_error&) {
        --*extended_running_;
        _on_extended(generation_, std::nullopt);
    }
}

void DashboardWindow::_on_extended(unsigned generation, std::optional<inventory::ExtendedInventory> inventory) {
    if (generation != generation_)
        return;  // for a record that is no longer stored
    extended_batch_.reset();
    section_data_.extended_pending = false;
    if (inventory)
        extended_ = std::move(*inventory);
    scores_.reset();
    _keep_extended();
    const Section* shown = find_section(sections_, current_);
    if (shown != nullptr && shown->uses_extended && data)
        _show_section(current_, true);
    else
        _refresh_section_data();
}

void DashboardWindow::_on_error(const QString& msg) {
    _return_to_idle();
    // The record stays: its collection, ended when the scan started, runs again.
    if (data && section_data_.extended_pending)
        _start_extended();
    _show_dialog(QMessageBox::Critical, QStringLiteral("Error en el escaneo"), msg);
}

void DashboardWindow::_show_dialog(QMessageBox::Icon icon, const QString& title, const QString& text) {
    if (dialog_hook) {
        dialog_hook(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, root);
    box.setTextFormat(Qt::PlainText);
    box.setFont(arial(10));
    box.setStyleSheet(sheets::dialog());
    box.exec();
}

int DashboardWindow::run() {
    root->show();
    const int status = QApplication::exec();
    if (scanning() || *extended_running_ > 0) {
        // A worker is inside the scan or the extended inventory: end the
        // commands it waits for, let it start no more, and leave without
        // joining or destroying it.
        platform::stop_commands_for_exit();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return status;
}

}  // namespace norvesta
