#include "screens/software_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "screens/section_parts.h"
#include "screens/text.h"

namespace norvesta {

void _screen_software(QWidget* parent, const ScanRecord* data) {
    if (data == nullptr)
        return welcome_screen(parent);
    using scoring::Category;
    const ScanRecord& d = *data;
    const auto scores = scoring::score_record(d);
    const QColor bg(palette::CARD);
    auto* screen = screen_panel(parent, "software_screen");

    auto os = section_card(screen, QStringLiteral("Sistema operativo"), "os_card");
    header_score(os, scores.of(Category::Actualizaciones));
    field_row(os.body, os.card, QStringLiteral("Sistema"), qs(short_text(d.os.name, HARDWARE_LIMIT)), arial(9), 18);
    field_row(os.body, os.card, QStringLiteral("Fecha del escaneo"), qs(d.fecha), arial(9), 18);
    if (advice::is_platform_description(d.os.name)) {
        // The edition query gave nothing; the record holds the platform's own
        // one-line description instead.
        auto* note = wrapped(os.card,
                             QStringLiteral("No se pudo leer la edición de Windows: se muestra la descripción que da "
                                            "la plataforma."),
                             arial(9), QColor(palette::C_WARN), bg);
        note->setObjectName(QStringLiteral("platform_note"));
        add_stacked(os.body, note, Place::Stretch, 4, 0);
    }

    auto av = section_card(screen, QStringLiteral("Antivirus"), "software_antivirus");
    header_score(av, scores.of(Category::Seguridad));
    if (d.antivirus.size() == 1)
        field_row(av.body, av.card, QStringLiteral("Producto"), qs(short_text(d.antivirus.front(), HARDWARE_LIMIT)),
                  arial(9), 18);
    else
        for (std::size_t i = 0; i < shown_count(d.antivirus.size()); ++i)
            field_row(av.body, av.card, QStringLiteral("Producto %1").arg(i + 1),
                      qs(short_text(d.antivirus[i], HARDWARE_LIMIT)), arial(9), 18);
    more_line(av.body, av.card, d.antivirus.size());
    static_cast<QVBoxLayout*>(screen->layout())->addStretch(1);
}

}  // namespace norvesta
