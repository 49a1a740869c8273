// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <memory>

#include "platform/WindowHost.h"
#include "platform/qt/ControlWidgets.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtEditArea.h"

namespace platform::qt {

class ClientArea;

// The main window on Qt: the menu bar, a client area that shows the backing image, and the
// children of the layout on it. Its frame is fixed at the size it is given, or, resizable, may
// grow from 640 x 480: the client area and its children grow by as much as the frame has.
class QtMainWindow final : public QMainWindow, public WindowHost, private ControlEvents {
  public:
    explicit QtMainWindow(Clipboard& clipboard);
    ~QtMainWindow() override;

    void create(WindowEvents& events, const std::vector<Control*>& controls, Rgb background) override;
    Size screenSize() const override;
    void setGeometry(int x, int y, int width, int height) override;
    void setResizable(bool resizable) override;
    Size outerSize() const override;
    void setTitle(const std::string& title) override;
    void show() override;
    void activate() override;
    Canvas& canvas() override;
    void invalidate() override;
    void setMenuChecked(int id, bool checked) override;
    EditArea& editArea() override { return *m_edit; }
    void destroy() override;
    void post(std::function<void()> action) override;

    bool isDestroyed() const { return m_destroyed; }
    QWidget* client() const;
    QWidget* child(int id) const;
    QImage clientImage() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A window manager frames the window after it shows: the frame is known from then on.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A closed drop-down list of the main window, in pixels.
    static constexpr int kClosedListHeight = 22;

    void fitOuterFrame();
    // Places the client area and its children for a frame grown by so many pixels past 640 x 480.
    void layOut(QSize growth);
    Control* control(int id) const;
    // ControlEvents: the bar's buttons and the lists go to the command table.
    void clicked(int id) override;
    void edited(int, const std::string&) override {}
    void chose(int id, int index) override;
    void doubleClicked(int) override {}

    Clipboard& m_clipboard;
    WindowEvents* m_events = nullptr;
    ClientArea* m_client = nullptr;
    QtEditArea* m_edit = nullptr;
    std::vector<Control*> m_controls;
    std::map<int, QWidget*> m_children;
    int m_outerWidth = 640;
    int m_outerHeight = 480;
    // What the window manager's frame adds to the window's own size, as last seen.
    QSize m_frameExtra;
    QSize m_growth;
    // The client area at 640 x 480: the window's width, the height below the menu bar.
    QSize m_clientBase;
    Size m_reported;
    bool m_resizable = false;
    bool m_destroyed = false;
};

// The program's icon, drawn here.
QIcon quorvaleIcon();

// The application's style, with the arrows of a menu bar's button for the menus that do not
// fit drawn here: the style's own are pictures whose reading loads every image format plugin,
// which made each start wait. Set before the first window is made.
void useOwnStyle();

}  // namespace platform::qt
