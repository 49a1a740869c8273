// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <chrono>

#include "platform/Canvas.h"

namespace platform::qt {

// Draws into a backing image that the surface widget shows. Drawing outside a paint
// request is allowed: the widget is told to update.
class QtCanvas final : public Canvas {
  public:
    QtCanvas(QWidget* surface, QSize size, QColor background);

    void fillRect(const Rect& r, Rgb colour) override;
    void rectangle(const Rect& r, Rgb fill, Rgb pen, int penWidth) override;
    void frameRect(const Rect& r, Rgb pen, int penWidth) override;
    void line(Point from, Point to, Rgb pen, int penWidth) override;
    void text(Point at, std::string_view bytes, Rgb colour, std::optional<Rgb> background,
              Encoding encoding = Encoding::Cp437) override;
    void textGrid(const Rect& area, const TextGrid& grid) override;

    QImage& image() { return m_image; }
    // Shows the part `area` (in the surface's pixels) of what was drawn.
    void paintOnto(QPainter& painter, const QRect& area) const;
    void clear();
    // A new image of this size, cleared: the window grew or shrank, and paints it all again.
    void resize(QSize size);
    // Repaints the surface now, at most about 30 times a second.
    void present();
    // While the surface paints itself, drawing must not ask for another paint.
    void suspendUpdates(bool suspend) { m_suspended = suspend; }

  private:
    void touched(const QRect& area);

    QWidget* m_surface;
    QImage m_image;
    QColor m_background;
    bool m_suspended = false;
    std::chrono::steady_clock::time_point m_lastPresent{};
};

inline QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

}  // namespace platform::qt
