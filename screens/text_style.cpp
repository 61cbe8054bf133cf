#include "screens/text_style.h"

#include <QFontMetricsF>

#include <cmath>

namespace norvesta {

QFont arial(int point_size, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(point_size);
    f.setBold(bold);
    return f;
}

double char_unit(const QFont& font) {
    const QFontMetricsF m(font);
    double sum = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        sum += m.horizontalAdvance(QChar(c)) + m.horizontalAdvance(QChar(c - 'A' + 'a'));
    return sum / 52.0;
}

int chars_width(const QFont& font, int chars) { return static_cast<int>(std::lround(chars * char_unit(font))); }

}  // namespace norvesta
