// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtCanvas.h"

#include <QPainter>

#include "platform/qt/OemFont.h"

namespace platform::qt {

// Paints shapes, text and character grids into a backing image, using painters that live for one
// call, then hands the changed area to touched(), which asks the widget to update. Callers give
// logical positions; the image holds them multiplied by the screen's ratio, which resize() reads
// from the widget and paintOnto() applies when it copies a part to the window. A resize drops the
// old picture, so all of it has to be drawn again.
QtCanvas::QtCanvas(QWidget* surface, QSize size, QColor background)
    : m_surface(surface), m_background(background) {
    // The initialisers must have run: resize() reads m_surface for the ratio and m_background for
    // the fill.
    resize(size);
}

void QtCanvas::resize(QSize size) {
    // Drawn at the screen's own pixels: on a dense screen the text and the lines are drawn at
    // its resolution, not enlarged from a picture of the window's size.
    const qreal ratio = m_surface ? m_surface->devicePixelRatioF() : 1.0;
    m_image = QImage(size * ratio, QImage::Format_RGB32);
    // Lets painters on the image take logical positions: at 1.5 a 640 x 480 canvas has 960 x 720
    // pixels, yet is still drawn on as 640 x 480.
    m_image.setDevicePixelRatio(ratio);
    clear();
}

void QtCanvas::paintOnto(QPainter& painter, const QRect& area) const {
    const qreal ratio = m_image.devicePixelRatio();
    // The source rectangle counts image pixels: at 1.5, x 10 and width 100 are read from 150
    // pixels starting at 15.
    painter.drawImage(
        QRectF(area), m_image,
        QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
}

void QtCanvas::clear() {
    m_image.fill(m_background);
}

void QtCanvas::touched(const QRect& area) {
    if (m_surface && !m_suspended) m_surface->update(area);
}

void QtCanvas::fillRect(const Rect& r, Rgb colour) {
    const QRect area(r.left, r.top, r.width(), r.height());
    QPainter p(&m_image);
    p.fillRect(area, toQColor(colour));
    touched(area);
}

void QtCanvas::rectangle(const Rect& r, Rgb fill, Rgb pen, int penWidth) {
    const QRect area(r.left, r.top, r.width(), r.height());
    QPainter p(&m_image);
    p.fillRect(area, toQColor(fill));
    if (penWidth > 0) {
        // The pen is centred on the outline, as the desktop's wide pens are.
        QPen outline(toQColor(pen));
        outline.setWidth(penWidth);
        outline.setJoinStyle(Qt::MiterJoin);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        // Qt's outline reaches one pixel past a QRect's width: with left 10 and width 10, the
        // minus one keeps a one-pixel pen on columns 10 to 19.
        p.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    }
    touched(area.adjusted(-penWidth, -penWidth, penWidth, penWidth));
}

void QtCanvas::frameRect(const Rect& r, Rgb pen, int penWidth) {
    QPainter p(&m_image);
    QPen outline(toQColor(pen));
    // Width 0 is Qt's cosmetic one-pixel pen, so a frame still appears, where rectangle() would
    // draw no outline.
    outline.setWidth(penWidth);
    outline.setJoinStyle(Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    touched(QRect(r.left, r.top, r.width(), r.height()).adjusted(-penWidth, -penWidth, penWidth, penWidth));
}

void QtCanvas::line(Point from, Point to, Rgb pen, int penWidth) {
    QPainter p(&m_image);
    QPen stroke(toQColor(pen));
    stroke.setWidth(penWidth);
    p.setPen(stroke);
    p.drawLine(from.x, from.y, to.x, to.y);
    // The ends may come in either order; normalised first, the margin for the pen grows the area
    // outwards.
    touched(QRect(QPoint(from.x, from.y), QPoint(to.x, to.y))
                .normalized()
                .adjusted(-penWidth, -penWidth, penWidth, penWidth));
}

void QtCanvas::text(Point at, std::string_view bytes, Rgb colour, std::optional<Rgb> background,
                    Encoding encoding) {
    QPainter p(&m_image);
    std::optional<QColor> bg;
    if (background) bg = toQColor(*background);
    OemFont::draw(p, at.x, at.y, bytes, toQColor(colour), bg, encoding);
    touched(QRect(at.x, at.y, OemFont::cells(bytes, encoding) * OemFont::kCellWidth, OemFont::kCellHeight));
}

void QtCanvas::textGrid(const Rect& r, const TextGrid& grid) {
    // An empty grid would make the scale below divide by zero.
    if (grid.columns <= 0 || grid.rows <= 0) return;
    // Drawn cell by cell in the font's own 8 x 12 cells, runs of one colour at a time, then
    // scaled to the area as one picture, so that every glyph is scaled alike.
    QImage screen(grid.columns * OemFont::kCellWidth, grid.rows * OemFont::kCellHeight, QImage::Format_RGB32);
    screen.fill(Qt::black);
    {
        QPainter p(&screen);
        std::string run;
        for (int row = 0; row < grid.rows; ++row) {
            for (int col = 0; col < grid.columns;) {
                const TextGrid::Cell& first = grid.at(row, col);
                run.clear();
                int end = col;
                for (; end < grid.columns; ++end) {
                    const TextGrid::Cell& c = grid.at(row, end);
                    if (!(c.foreground == first.foreground) || !(c.background == first.background)) break;
                    // An empty cell adds a space, so that later characters of the run keep their
                    // columns.
                    run.append(c.size > 0 ? c.text() : std::string_view(" "));
                }
                OemFont::draw(p, col * OemFont::kCellWidth, row * OemFont::kCellHeight, run,
                              toQColor(first.foreground), toQColor(first.background), grid.encoding);
                // The first cell always matches itself, so each pass moves on by at least one
                // column.
                col = end;
            }
        }
    }
    const QRect area(r.left, r.top, r.width(), r.height());
    // Width alone sets the scale: 80 x 25 cells make 640 x 300, which a 960 wide area shows 450
    // high, cut off by the clip if the area is lower.
    const double scale = static_cast<double>(area.width()) / screen.width();
    const QRectF target(area.left(), area.top(), area.width(), screen.height() * scale);
    QPainter p(&m_image);
    p.setClipRect(area);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, screen);
    touched(area);
}

void QtCanvas::present() {
    const auto now = std::chrono::steady_clock::now();
    // A call that comes too soon is dropped, not put off; its drawing stays in the image for a
    // later paint.
    if (now - m_lastPresent < std::chrono::milliseconds(33)) return;
    m_lastPresent = now;
    if (m_surface) m_surface->repaint();
}

}  // namespace platform::qt
