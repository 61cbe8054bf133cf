// The report's HTML page (advice/documents.h) read back as the blocks the PDF
// lays out: titles, headings, paragraphs, list items and tables of cells,
// each text with its class and its bold or coloured parts. No Qt.
//
// It reads the page that report_html writes, not HTML at large: tags it does
// not know are passed over and their text is kept, so that nothing of an
// unexpected page is lost, and a page without the tags it knows reads as
// paragraphs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvesta::pdf {

// A piece of text in one look: bold (<b>, <strong>) and the class of the
// <span> around it ("alta", "weight", …).
struct Span {
    std::string text;  // UTF-8, white space collapsed as a browser does
    bool bold = false;
    std::string cls;
};

struct Cell {
    bool header = false;  // <th>
    std::string cls;      // its class attribute, whole ("good w12")
    int colspan = 1;
    std::vector<Span> spans;
};

struct Row {
    bool head = false;  // inside <thead>: repeated at the top of each page the table goes on to
    std::vector<Cell> cells;
};

enum class BlockKind { title, heading, paragraph, item, table };

struct Block {
    BlockKind kind = BlockKind::paragraph;
    std::string cls;          // its class attribute
    std::vector<Span> spans;  // every kind but table
    std::vector<Row> rows;    // table
};

struct Page {
    std::string title;  // <title>
    std::vector<Block> blocks;
    // The pieces the PDF places one by one: each table row and each other
    // block. For progress.
    std::size_t pieces() const;
};

Page read_page(std::string_view html);

// Whether the class attribute `classes` holds `name` as one of its words.
bool has_class(std::string_view classes, std::string_view name);

}  // namespace norvesta::pdf
