// The one window of the dashboard and all of its UI state: the fixed frame
// (header, sidebar, section bar, scrolling content area), the section
// navigation with the welcome screen, and the scan control.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/wheel_accumulator.h"
#include "scan/record.h"
#include "screens/style.h"

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace norvesta {

// Blocks until the scan is complete; throws on a failure that has no fallback.
using ScanFunction = std::function<ScanRecord()>;

// Builds the screen of one further section into cf.
//
// Contract with _nav: cf is empty and has a QVBoxLayout with no margins and no
// spacing; the builder adds its one screen panel to cf->layout(). data is the
// stored record, or null before the first successful scan. Everything the
// builder creates (widgets, timers, animations, connections' receivers) must be
// a child of cf, directly or through its panel, and it keeps no pointer to them
// after returning: leaving the section (any navigation, also to the same key)
// destroys every child of cf, which stops its timers and disconnects it. A
// screen that wants to hear that it is being left connects to the destroyed()
// signal of its panel. A screen that navigates by itself must post the call
// (QTimer::singleShot(0, ...)), never call _nav from its own widget's signal.
using SectionBuilder = std::function<void(QWidget* cf, const ScanRecord* data)>;

// The builders of the seven further sections, keyed by section key.
std::map<std::string, SectionBuilder> further_section_builders();

class DashboardWindow : public QObject {
public:
    // Palette of the window (shared with the screens).
    static constexpr const char* BG = palette::BG;
    static constexpr const char* SIDEBAR = palette::SIDEBAR;
    static constexpr const char* CARD = palette::CARD;
    static constexpr const char* HEADER = palette::HEADER;
    static constexpr const char* ACTIVE = palette::ACTIVE;
    static constexpr const char* C_OK = palette::C_OK;
    static constexpr const char* C_WARN = palette::C_WARN;
    static constexpr const char* C_BLUE = palette::C_BLUE;
    static constexpr const char* C_PURPLE = palette::C_PURPLE;
    static constexpr const char* C_TEXT = palette::C_TEXT;
    static constexpr const char* C_MUTED = palette::C_MUTED;
    static constexpr const char* C_BORDER = palette::C_BORDER;

    static constexpr const char* TITLE = "Norvesta Dashboard \u2014 Orrinvale";
    static constexpr int WIDTH = 1100;
    static constexpr int HEIGHT = 720;
    static constexpr int HEADER_HEIGHT = 48;
    static constexpr int SIDEBAR_WIDTH = 200;
    static constexpr int SECTION_BAR_HEIGHT = 36;
    static constexpr const char* SCAN_TEXT = "\u25B6 Escanear PC";
    static constexpr const char* SCANNING_TEXT = "Escaneando\u2026";
    static constexpr const char* PROGRESS_TEXT = "Analizando hardware\u2026";

    struct NavItem {
        const char* key;
        const char* label;
    };
    // The sections, in sidebar order.
    static constexpr std::array<NavItem, 9> NAV_ITEMS = {{
        {"resumen", "Resumen"},
        {"hardware", "Hardware"},
        {"rendimiento", "Rendimiento"},
        {"seguridad", "Seguridad"},
        {"prevanta", "Prevanta Score\u2122"},
        {"agentes", "Agentes IA"},
        {"software", "Software"},
        {"informes", "Informes"},
        {"recomendaciones", "Recomendaciones"},
    }};
    // Section-bar titles, keyed by section key.
    static const std::map<std::string, QString>& titles();

    // Shows a modal dialog; replaceable so that tests can read the dialogs.
    using DialogHook = std::function<void(QMessageBox::Icon, const QString& title, const QString& text)>;

    explicit DashboardWindow(ScanFunction scan,
                             std::map<std::string, SectionBuilder> further = further_section_builders());
    ~DashboardWindow() override;
    DashboardWindow(const DashboardWindow&) = delete;
    DashboardWindow& operator=(const DashboardWindow&) = delete;

    // Shows the window and runs the event loop until it is closed. If a scan
    // is still running then, the commands it waits for are killed and the
    // process ends at once with status 0, without waiting for the worker.
    int run();

    void _nav(const std::string& key);
    void _screen_welcome(QWidget* parent);
    void _start_scan();
    void _on_done(ScanRecord record);
    void _on_error(const QString& msg);
    bool scanning() const { return worker_.joinable(); }

    // UI state.
    QWidget* root = nullptr;
    std::optional<ScanRecord> data;
    std::map<std::string, QPushButton*> nav_btns;
    Panel* sidebar = nullptr;
    QPushButton* btn_scan = nullptr;
    QProgressBar* progress_bar = nullptr;
    QLabel* progress_lbl = nullptr;
    Panel* section_bar = nullptr;
    QLabel* lbl_section = nullptr;
    QScrollArea* canvas = nullptr;  // its viewport is the visible canvas
    Panel* cf = nullptr;            // content panel; screens are built into it
    QWidget* cw = nullptr;          // the scroll area's widget, holding cf at (0, 0)

    DialogHook dialog_hook;  // empty: a real modal QMessageBox

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build_ui();
    // Worker thread body: touches no widget and no member, only posts back.
    static void _run_scan(ScanFunction scan, QPointer<DashboardWindow> target);
    void _return_to_idle();
    void _show_dialog(QMessageBox::Icon icon, const QString& title, const QString& text);
    void _fit_content();
    void _fit_sidebar();
    void _scroll_units(int units);
    bool _on_key(QWidget* receiver, const QKeyEvent& key);

    ScanFunction scan_;
    std::map<std::string, SectionBuilder> further_;
    Panel* sidebar_content_ = nullptr;  // the sidebar's stack at its natural height, cut at the bottom
    QVBoxLayout* sidebar_stack_ = nullptr;
    QWidget* focus_ring_ = nullptr;
    Panel* progress_area_ = nullptr;  // holds progress_lbl and progress_bar
    WheelAccumulator wheel_;
    std::thread worker_;
};

// "Equipo: …\nCPU: …\nRAM: … GB", the text of the completion dialog.
QString scan_done_text(const ScanRecord& record);

}  // namespace norvesta
