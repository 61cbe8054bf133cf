// Informes' copies and "Guardar informe…": the report, the JSON, the HTML
// page, the PDF and the installed programs as CSV or as an Excel workbook,
// with or without personal data. What is copied or saved is made from a copy
// of the scan kept by the buttons, at the click. A document is written in
// the background (ReportSaving), whole or not at all.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "advice/documents.h"
#include "inventory/inventory.h"
#include "pdf/pdf_writer.h"
#include "scan/record.h"
#include "scoring/scores.h"

class QWidget;

namespace norvesta {

struct ReportSource {
    std::shared_ptr<const ScanRecord> record;
    std::shared_ptr<const scoring::Scores> scores;
    std::shared_ptr<const inventory::ExtendedInventory> extended;  // null before the second look
    // The changes since the last kept scan; null without a history.
    std::shared_ptr<const advice::ReportChanges> changes;
};

enum class ReportFormat { Html, Pdf, ProgramsCsv, ProgramsXlsx };

// The texts of "Copiar informe" and "Copiar JSON" ("Sin datos personales":
// anonymised and saying so).
QString report_copy_text(const ReportSource& source, bool anonymize);
QString json_copy_text(const ReportSource& source, bool anonymize);

// The document's bytes, on any thread; nothing when cancelled through
// `control` (then `error` is empty) or when it cannot be made (then `error`
// says why, in Spanish, for a message box).
std::optional<std::string> make_report(const ReportSource& source, bool anonymize, ReportFormat format, QString& error,
                                       const pdf::Control& control = {});

// Makes the document and writes it to `path` whole or not at all (a link at
// `path` is replaced, never followed); an empty text when done, else what
// went wrong, in Spanish, for a message box.
QString write_report_file(const ReportSource& source, bool anonymize, ReportFormat format, const QString& path);

// The document a window is writing in the background, one at a time: its
// progress, "Cancelar", and what came of the last one. A child of the
// window, so that it outlives the screens built and rebuilt inside it;
// closing the window ends the work (nothing is written) before it closes.
class ReportSaving : public QObject {
public:
    // The window's, made at the first call.
    static ReportSaving& of(QWidget* window);
    ~ReportSaving() override;
    ReportSaving(const ReportSaving&) = delete;
    ReportSaving& operator=(const ReportSaving&) = delete;

    // Starts writing the document to `target`; false when one is being
    // written already.
    bool start(ReportSource source, bool anonymize, ReportFormat format, QString target);
    bool running() const { return worker_.joinable(); }
    // Ends the work: nothing is written (a file already being renamed into
    // place is whole).
    void cancel();
    // The share done, 0 to 1, while it runs.
    double done() const;
    // The file being written, as the user sees its name.
    const QString& target() const { return target_; }
    // "✓ Guardado en …" after the last document written; empty while one
    // runs, after a failure and after "Cancelar".
    const QString& outcome() const { return outcome_; }
    // Calls `changed` on the window's thread when the progress or the state
    // changes, for as long as `owner` lives.
    void watch(QObject* owner, std::function<void()> changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ReportSaving(QWidget* window);
    void finish(const QString& error, bool cancelled);
    void notify();
    void stop_and_join();

    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<int> permille{0};
        std::atomic<bool> posted{false};
    };
    QWidget* window_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    QString target_;
    QString outcome_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers_;
};

// Asks where and as what to save (HTML, PDF, the programs as CSV or as a
// workbook), and before replacing a file, also one the name typed without
// its extension completes to; then starts writing it (ReportSaving). False
// when nothing was started.
bool save_report(QWidget* parent, const ReportSource& source, bool anonymize);

}  // namespace norvesta
