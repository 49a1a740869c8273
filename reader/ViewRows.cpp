// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/ViewRows.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace reader::view {

void layOutLine(std::string_view line, platform::Encoding encoding, int columns, int index,
                std::vector<Row>& out) {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    for (std::size_t at = 0;;) {
        const std::string_view rest = line.substr(at);
        const std::size_t fits = platform::bytesOfColumns(rest, encoding, width);
        if (fits >= rest.size()) {
            out.push_back({index, at, line.size()});
            return;
        }
        std::size_t end = 0;
        const std::size_t blank = rest.rfind(' ', fits);
        if (blank != std::string_view::npos && blank > 0) {
            // The blanks there hang at the row's end: the next row starts with the next word.
            end = rest.find_first_not_of(' ', blank);
            if (end == std::string_view::npos) {
                out.push_back({index, at, line.size()});
                return;
            }
        } else {
            // A word longer than the row; a character wider than the whole view goes alone.
            end = fits > 0 ? fits : platform::bytesOfCharacters(rest, encoding, 1);
        }
        out.push_back({index, at, at + end});
        at += end;
        if (at >= line.size()) return;
    }
}

namespace {

// Lays out lines until `done` says that there are enough rows, or every line is laid out.
template <typename Done>
const std::vector<Row>& layOut(const ReaderState::ShownLines& shown, int columns, Done done) {
    if (shown.rowColumns != columns) {
        shown.rows.clear();
        shown.laidLines = 0;
        shown.rowColumns = columns;
    }
    while (shown.laidLines < shown.lines.size() && !done()) {
        layOutLine(shown.lines[shown.laidLines], shown.encoding, columns, static_cast<int>(shown.laidLines),
                   shown.rows);
        ++shown.laidLines;
    }
    return shown.rows;
}

}  // namespace

const std::vector<Row>& rowsOf(const ReaderState::ShownLines& shown, int columns, int rows) {
    return layOut(shown, columns,
                  [&] { return rows >= 0 && shown.rows.size() >= static_cast<std::size_t>(rows); });
}

const std::vector<Row>& rowsThroughLine(const ReaderState::ShownLines& shown, int columns, int line) {
    return layOut(shown, columns, [&] { return static_cast<int>(shown.laidLines) > line; });
}

int rowOf(const std::vector<Row>& rows, int line, std::size_t at) {
    // The last row of the line that starts at or before the byte.
    const auto after =
        std::upper_bound(rows.begin(), rows.end(), std::pair{line, at},
                         [](const std::pair<int, std::size_t>& p, const Row& r) {
                             return p.first < r.line || (p.first == r.line && p.second < r.start);
                         });
    if (after == rows.begin() || std::prev(after)->line != line) return -1;
    return static_cast<int>(std::prev(after) - rows.begin());
}

}  // namespace reader::view
