#include "screens/report_saving.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

#include "advice/advice.h"
#include "advice/anonymize.h"
#include "advice/documents.h"
#include "pdf/pdf_writer.h"
#include "screens/parts.h"

namespace norvesta {

namespace {

const QString HTML_FILTER = QStringLiteral("Página HTML (*.html)");
const QString PDF_FILTER = QStringLiteral("Documento PDF (*.pdf)");
const QString CSV_FILTER = QStringLiteral("Programas instalados, CSV (*.csv)");

QString extension_of(ReportFormat format) {
    switch (format) {
    case ReportFormat::Html: return QStringLiteral("html");
    case ReportFormat::Pdf: return QStringLiteral("pdf");
    case ReportFormat::ProgramsCsv: break;
    }
    return QStringLiteral("csv");
}

// A file name from the computer's name: letters, digits and '-' only.
QString default_name(const ReportSource& source, bool anonymize) {
    const auto& computer = source.record->system.computer_name;
    QString name = qs(anonymize ? advice::Anonymizer::of(*source.record).apply(computer) : computer);
    QString safe;
    for (const QChar c : name)
        safe += (c.isLetterOrNumber() || c == QLatin1Char('-')) ? c : QLatin1Char('-');
    return safe.isEmpty() ? QStringLiteral("informe-norvesta") : QStringLiteral("informe-norvesta-") + safe;
}

QString write_bytes(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return QStringLiteral("No se pudo guardar %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

}  // namespace

QString report_copy_text(const ReportSource& s, bool anonymize) {
    if (anonymize)
        return qs(advice::anonymized_report_text(*s.record, *s.scores, s.extended.get()));
    return qs(s.extended ? advice::report_text(*s.record, *s.scores, *s.extended)
                         : advice::report_text(*s.record, *s.scores));
}

QString json_copy_text(const ReportSource& s, bool anonymize) {
    return qs((anonymize ? advice::anonymized_scan_json_text(*s.record, s.extended.get())
                         : advice::scan_json_text(*s.record, s.extended.get())) +
              "\n");
}

QString write_report_file(const ReportSource& s, bool anonymize, ReportFormat format, const QString& path) {
    const auto anonymizer = advice::Anonymizer::of(*s.record, s.extended.get());
    const advice::Anonymizer* used = anonymize ? &anonymizer : nullptr;
    if (format == ReportFormat::ProgramsCsv) {
        if (!s.extended)
            return QStringLiteral(
                "La lista de programas instalados todavía no está: se suma en cuanto termine el "
                "análisis.");
        if (!s.extended->programs.status.ok())
            return QStringLiteral("La lista de programas instalados no se pudo leer: %1.")
                .arg(qs(s.extended->programs.status.reason.empty() ? std::string("N/D")
                                                                   : s.extended->programs.status.reason));
        return write_bytes(path, advice::programs_csv(s.extended->programs, used));
    }
    advice::DocumentOptions options;
    options.anonymizer = used;
    options.changes = s.changes.get();
    const std::string html = advice::report_html(*s.record, *s.scores, s.extended.get(), options);
    if (format == ReportFormat::Html)
        return write_bytes(path, html);
    const auto& computer = s.record->system.computer_name;
    const QString title = QStringLiteral("Informe de Norvesta Dashboard — ") +
                          qs(used ? used->apply(computer) : computer);
    const QString error = pdf::write_pdf(qs(html), path, title);
    return error.isEmpty() ? QString() : QStringLiteral("No se pudo guardar el PDF. ") + error;
}

QString save_report(QWidget* parent, const ReportSource& source, bool anonymize) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString filter = HTML_FILTER;
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Guardar informe"),
        QDir(folder).filePath(default_name(source, anonymize) + QStringLiteral(".html")),
        QStringList{HTML_FILTER, PDF_FILTER, CSV_FILTER}.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return {};
    // The extension typed wins over the filter chosen; without one, the filter's.
    const QString suffix = QFileInfo(path).suffix().toLower();
    ReportFormat format = filter == PDF_FILTER   ? ReportFormat::Pdf
                          : filter == CSV_FILTER ? ReportFormat::ProgramsCsv
                                                 : ReportFormat::Html;
    if (suffix == QLatin1String("pdf"))
        format = ReportFormat::Pdf;
    else if (suffix == QLatin1String("csv"))
        format = ReportFormat::ProgramsCsv;
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        format = ReportFormat::Html;
    const QString target = suffix.isEmpty() ? path + QLatin1Char('.') + extension_of(format) : path;

    // A PDF of a long program list takes seconds; the window says it is busy.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = write_report_file(source, anonymize, format, target);
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("No se pudo guardar el informe"), error, QMessageBox::Ok,
                        parent);
        box.setTextFormat(Qt::PlainText);
        box.setFont(text_style::lead());
        box.setStyleSheet(sheets::dialog());
        box.exec();
        return {};
    }
    return QStringLiteral("✓ Guardado en %1").arg(QDir::toNativeSeparators(target));
}

}  // namespace norvesta
