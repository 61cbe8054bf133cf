// The one window of the dashboard and all of its UI state: the fixed frame
// (header, sidebar, section bar, scrolling content area), the section
// navigation with the welcome screen, the scan control and, after each scan,
// the collection of the extended inventory.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <vector>
#include <optional>
#include <string>
#include <thread>

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "app/background_task.h"
#include "app/history_tasks.h"
#include "scan/record.h"
#include "screens/sections.h"
#include "session/session.h"
#include "screens/text_style.h"
#include "screens/widgets.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace norvesta {

class KeyboardNavigation;

// Blocks until the scan is complete; throws on a failure that has no fallback.
using ScanFunction = session::ScanFunction;
// Collects the extended inventory after a scan; blocks for at most the
// runner's time limit and never throws for a failed query.
using ExtendedFunction = session::SecondLookFunction;

// The window is itself the top-level widget (`root`). It shows its session
// (the scan, the second look, the history) and runs the session's steps on
// its threads: the scan and the second look each on a thread of its own, the
// history's tasks one after another on another.
class DashboardWindow : public QWidget, private session::Runner, private session::Listener {
    // First, so that `data` below can refer to what it stores.
    session::Session session_;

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
    // The widest the further sections' content gets, centred in a wider window.
    static constexpr int MAX_CONTENT_WIDTH = 1100;

    // Shows a modal dialog; replaceable so that tests can read the dialogs.
    using DialogHook = std::function<void(QMessageBox::Icon, const QString& title, const QString& text)>;

    // `extended` runs after each scan's dialog; without it the sections do
    // without the extended inventory.
    explicit DashboardWindow(ScanFunction scan, ExtendedFunction extended = {},
                             std::vector<Section> section_list = all_sections());
    ~DashboardWindow() override;
    DashboardWindow(const DashboardWindow&) = delete;
    DashboardWindow& operator=(const DashboardWindow&) = delete;

    // Keeps each completed scan (and its extended inventory once it arrives)
    // in the history of scans in `folder`, and gives the sections its
    // changes and list. Without it the window keeps no history.
    void keep_history(std::filesystem::path folder);
    // Asks a yes/no question; replaceable so that tests can answer it.
    using ConfirmHook = std::function<bool(const QString& title, const QString& text)>;
    ConfirmHook confirm_hook;  // empty: a real modal QMessageBox

    // Shows the window and runs the event loop until it is closed. If a scan
    // is still running then, the commands it waits for are killed and the
    // process ends at once with status 0, without waiting for the worker.
    int run();

    void _nav(const std::string& key);
    void _screen_welcome(QWidget* parent);
    void _start_scan();
    // Takes `record` as a scan that has just ended: keeps it, shows the
    // summary and the completion dialog, then collects its second look.
    void _on_done(ScanRecord record);
    void _on_error(const QString& msg);
    bool scanning() const { return session_.scanning(); }
    // The extended inventory of the stored record is being collected.
    bool collecting() const { return session_.second_look_pending(); }
    // The history is being read or written (off the window's thread).
    bool history_busy() const { return history_tasks_ && history_tasks_->busy(); }
    const std::vector<Section>& section_list() const { return sections_; }
    // The section shown.
    const std::string& current_section() const { return current_; }
    // What the sections are built from: the stored record, its scores and
    // its extended inventory.
    const SectionData& section_data() const { return section_data_; }
    // The scan, its second look and the history behind what is shown.
    session::Session& session() { return session_; }

    // UI state.
    QWidget* const root = this;                                 // the top-level window
    const std::optional<ScanRecord>& data = session_.record();  // the stored record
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
    void paintEvent(QPaintEvent* event) override;

private:
    void _build_ui();
    QWidget* build_header();
    QWidget* build_sidebar(QWidget* body);
    QWidget* build_content(QWidget* body);
    // Points the section data at what the session holds (scoring the stored
    // record once per change).
    void refresh_section_data();
    // Builds a section afresh; keep_scroll leaves the content where it was
    // (an update of the section shown, not a navigation).
    void show_section(const std::string& key, bool keep_scroll);
    void return_to_idle();
    void clear_history();
    void say_history_error();
    // session::Runner: the scan and the second look on threads of their own,
    // the history's tasks one after another.
    void run_scan(std::function<ScanRecord()> work, std::function<void(session::Outcome<ScanRecord>)> done) override;
    void run_second_look(std::function<inventory::ExtendedInventory()> work,
                         std::function<void(session::Outcome<inventory::ExtendedInventory>)> done) override;
    void run_history(std::function<session::HistoryOutcome()> work,
                     std::function<void(session::HistoryOutcome)> done) override;
    // session::Listener: what the window shows when a step ends.
    void scan_done() override;
    void scan_failed(const std::exception_ptr& error) override;
    void second_look_done() override;
    void history_done(const session::HistoryNews& news) override;
    void clear_asked() override;
    bool confirm(const QString& title, const QString& text);
    void show_dialog(QMessageBox::Icon icon, const QString& title, const QString& text);
    void fit_content();
    void fit_sidebar();

    std::vector<Section> sections_;
    std::string current_;
    SectionData section_data_;
    bool history_error_said_ = false;
    bool completion_dialog_open_ = false;
    // The history's reads and writes, one after another. They hold copies of
    // what they need and touch no member of the window.
    std::unique_ptr<SerialTasks> history_tasks_;
    // Second looks still running, the dropped ones included (they run on
    // detached threads until their commands end).
    TaskCount extended_running_ = std::make_shared<std::atomic<int>>(0);
    Panel* sidebar_content_ = nullptr;  // the sidebar's stack at its natural height, cut at the bottom
    QVBoxLayout* sidebar_stack_ = nullptr;
    Panel* progress_area_ = nullptr;  // holds progress_lbl and progress_bar
    std::unique_ptr<KeyboardNavigation> keyboard_;
    std::thread worker_;  // the scan's, while it runs
};

// "Equipo: …\nCPU: …\nRAM: … GB", the text of the completion dialog.
QString scan_done_text(const ScanRecord& record);

}  // namespace norvesta
