#include "pdf/pdf_writer.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace norvesta::pdf {

QString write_pdf(const QString& html, const QString& path, const QString& title) {
    // Opened here rather than by QPdfWriter, which says nothing when it cannot.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("No se pudo crear %1: %2").arg(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Norvesta Dashboard"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(14, 14, 14, 14),
                                         QPageLayout::Millimeter));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("No se pudo escribir %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace norvesta::pdf
