// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "reader/ReaderState.h"

namespace reader::view {

using Row = ReaderState::Row;

// Appends the rows that line number `index` takes in a view `columns` wide: the whole line
// when it fits; else as much as fits, up to the last blank that fits (or stands just after
// what fits), the blanks there ending the row, or up to the view's edge within a word longer
// than a row. A row never ends inside a UTF-8 sequence or between the cells of a wide
// character, and the rows hold every byte of the line; an empty line is one empty row.
void layOutLine(std::string_view line, platform::Encoding encoding, int columns, int index,
                std::vector<Row>& out);

// The rows of the shown lines in a view `columns` wide, laid out at least as far as `rows`
// rows, or all of them (-1); kept in `shown` for the next call.
const std::vector<Row>& rowsOf(const ReaderState::ShownLines& shown, int columns, int rows = -1);
// The same, at least as far as line `line` (all of its rows).
const std::vector<Row>& rowsThroughLine(const ReaderState::ShownLines& shown, int columns, int line);
// The row that shows byte `at` of line `line`, of rows laid out through that line; -1 for a
// line they do not hold.
int rowOf(const std::vector<Row>& rows, int line, std::size_t at);

}  // namespace reader::view
