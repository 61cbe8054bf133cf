#include "screens/performance_screen.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "screens/section_parts.h"
#include "usage/usage.h"

namespace norvesta {

namespace {

struct LiveRow {
    QLabel* figure;
    Bar* bar;
};

LiveRow live_row(QVBoxLayout* body, QWidget* parent, const QString& name, const QColor& colour, const char* id) {
    const QColor bg(palette::CARD);
    auto* panel = new Panel(parent, bg);
    auto* r = row(panel);
    auto* n = label(panel, name, arial(9, true), QColor(palette::C_MUTED), bg);
    set_fixed_chars(n, 18);
    auto* bar = new Bar(panel, colour);
    bar->setObjectName(QString::fromLatin1(id) + QStringLiteral("_bar"));
    auto* figure = label(panel, QString(), arial(9, true), QColor(palette::C_TEXT), bg);
    figure->setObjectName(QString::fromLatin1(id));
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the longest memory figure, "123.4 GB de 123.4 GB (100 %)".
    figure->setFixedWidth(chars_width(figure->font(), 23));
    r->addWidget(n, 0, Qt::AlignVCenter);
    r->addWidget(bar, 1, Qt::AlignVCenter);
    r->addSpacing(8);
    r->addWidget(figure, 0, Qt::AlignVCenter);
    add_stacked(body, panel, Place::Stretch, 4, 4);
    return {figure, bar};
}

void live_strip(Panel* screen) {
    auto parts = section_card(screen, QStringLiteral("Uso en vivo"), "live_strip");
    auto* note = label(parts.card, QStringLiteral("Se actualiza cada segundo"), arial(8), QColor(palette::C_MUTED),
                       QColor(palette::CARD));
    parts.header->addWidget(note, 0, Qt::AlignVCenter);

    const LiveRow cpu = live_row(parts.body, parts.card, QStringLiteral("Procesador"), QColor(palette::C_BLUE), "live_cpu");
    const LiveRow memory =
        live_row(parts.body, parts.card, QStringLiteral("Memoria en uso"), QColor(palette::C_PURPLE), "live_memory");

    const auto show_memory = [memory] {
        const auto m = usage::read_memory();
        memory.figure->setText(qs(usage::memory_text(m)));
        memory.bar->set_value(m ? usage::used_percent(*m) : std::nullopt);
    };
    // The processor share needs two readings a second apart.
    cpu.figure->setText(QStringLiteral("Midiendo…"));
    show_memory();

    // A child of the screen panel: leaving the section destroys it, which
    // stops the refresh.
    auto* timer = new QTimer(screen);
    timer->setObjectName(QStringLiteral("live_timer"));
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, screen, [cpu, show_memory, last = usage::read_cpu_times()]() mutable {
        const auto now = usage::read_cpu_times();
        const auto percent = last && now ? usage::busy_percent(*last, *now) : std::nullopt;
        if (now)
            last = now;
        cpu.figure->setText(qs(usage::percent_text(percent)));
        cpu.bar->set_value(percent);
        show_memory();
    });
    timer->start();
}

}  // namespace

void _screen_rendimiento(QWidget* parent, const ScanRecord* data) {
    auto* screen = screen_panel(parent, "rendimiento_screen");
    live_strip(screen);

    auto parts = section_card(screen, QStringLiteral("Puntajes de rendimiento"), "performance_scores");
    const QColor bg(palette::CARD);
    if (data == nullptr) {
        add_stacked(parts.body,
                    wrapped(parts.card,
                            QStringLiteral("Presioná 'Escanear PC' para ver los puntajes de procesador, memoria, "
                                           "disco y gráficos de este equipo."),
                            arial(9), QColor(palette::C_TEXT), bg),
                    Place::Stretch, 2, 2);
    } else {
        using scoring::Category;
        const auto scores = scoring::score_record(*data);
        for (const auto c : {Category::Cpu, Category::Ram, Category::Disco, Category::Gpu})
            score_bar_row(parts.body, parts.card, QString::fromUtf8(scoring::category_name(c)), scores.of(c));
    }
    static_cast<QVBoxLayout*>(screen->layout())->addStretch(1);
}

}  // namespace norvesta
