// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace platform::test {

// A canvas that keeps a list of what was drawn on it.
class RecordingCanvas final : public Canvas {
  public:
    enum class Op { Fill, Rectangle, Frame, Line, Text, Grid };
    struct Entry {
        Op op;
        Rect rect;   // Line: from (left, top) to (right, bottom)
        Rgb colour;  // fill, or text colour
        Rgb pen;
        int penWidth = 0;
        Point at;
        std::string text;
        std::optional<Rgb> background;
        Encoding encoding = Encoding::Cp437;
        TextGrid grid{};  // Grid, drawn into `rect`
    };

    void fillRect(const Rect& r, Rgb colour) override {
        m_entries.push_back({Op::Fill, r, colour, {}, 0, {}, {}, {}});
    }
    void rectangle(const Rect& r, Rgb fill, Rgb pen, int penWidth) override {
        m_entries.push_back({Op::Rectangle, r, fill, pen, penWidth, {}, {}, {}});
    }
    void frameRect(const Rect& r, Rgb pen, int penWidth) override {
        m_entries.push_back({Op::Frame, r, {}, pen, penWidth, {}, {}, {}});
    }
    void line(Point from, Point to, Rgb pen, int penWidth) override {
        m_entries.push_back({Op::Line, {from.x, from.y, to.x, to.y}, {}, pen, penWidth, {}, {}, {}});
    }
    void text(Point at, std::string_view bytes, Rgb colour, std::optional<Rgb> background,
              Encoding encoding = Encoding::Cp437) override {
        m_entries.push_back({Op::Text, {}, colour, {}, 0, at, std::string(bytes), background, encoding});
    }

    void textGrid(const Rect& area, const TextGrid& grid) override {
        m_entries.push_back({Op::Grid, area, {}, {}, 0, {}, {}, {}, grid.encoding, grid});
    }

    const std::vector<Entry>& entries() const { return m_entries; }
    // The last screen of cells drawn, if any.
    const Entry* lastGrid() const {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->op == Op::Grid) return &*it;
        }
        return nullptr;
    }
    void clear() { m_entries.clear(); }
    // The text drawn at a point, if any (the last one wins).
    const Entry* textAt(Point at) const {
        const Entry* found = nullptr;
        for (const Entry& e : m_entries) {
            if (e.op == Op::Text && e.at == at) found = &e;
        }
        return found;
    }
    std::vector<const Entry*> texts() const {
        std::vector<const Entry*> out;
        for (const Entry& e : m_entries) {
            if (e.op == Op::Text) out.push_back(&e);
        }
        return out;
    }

  private:
    std::vector<Entry> m_entries;
};

}  // namespace platform::test
