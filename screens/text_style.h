// The fonts of the window and its screens, named by what they set.
#pragma once

#include <QFont>

namespace norvesta {

// Arial at a point size; fontconfig maps it to a metric-compatible face.
QFont arial(int point_size, bool bold = false);

namespace text_style {
inline QFont body() { return arial(9); }               // values, sentences, reasons
inline QFont body_strong() { return arial(9, true); }  // field and bar names, list entries
inline QFont caption() { return arial(8); }            // details under an entry, small notes
inline QFont tag() { return arial(8, true); }          // priority and state badges
inline QFont axis() { return arial(7); }               // a chart's axis labels
inline QFont lead() { return arial(10); }              // a screen's own sentence, dialogs' text
inline QFont title() { return arial(10, true); }       // card titles and headlines
inline QFont subtitle() { return arial(11); }          // the maker under the welcome title
inline QFont figure() { return arial(11, true); }      // a headline card's value, "provisional"
inline QFont heading() { return arial(12, true); }     // the summary's overall score line
inline QFont figure_unit() { return arial(14); }       // " / 100" beside the big figure
inline QFont welcome() { return arial(20, true); }     // the welcome title
inline QFont big_figure() { return arial(36, true); }  // the overall score's figure
// The window's frame.
inline QFont app_title() { return arial(14, true); }         // "Norvesta Dashboard" in the header
inline QFont maker() { return arial(9); }                    // the maker beside it
inline QFont brand() { return arial(12, true); }             // the sidebar's brand
inline QFont nav(bool active) { return arial(10, active); }  // the section buttons, the current one bold
inline QFont sidebar_heading() { return arial(7, true); }    // "SECCIONES"
inline QFont section_title() { return arial(11, true); }     // the section bar's title
}  // namespace text_style

// The character unit of fixed-width labels: the mean advance width of A-Z and
// a-z in the font, in (unrounded) pixels.
double char_unit(const QFont& font);
// chars character units, rounded to whole pixels.
int chars_width(const QFont& font, int chars);

}  // namespace norvesta
