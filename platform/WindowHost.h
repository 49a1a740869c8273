// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/EditArea.h"
#include "platform/Geometry.h"

namespace platform {

enum class Key { PageUp, PageDown, Home, End, Up, Down };

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// What the main window hears from the desktop.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // Menu items and buttons.
    virtual void command(int id) = 0;
    virtual void listSelectionChanged(int id) = 0;
    // Presses in the client area that are not over a child control.
    virtual void mousePressed(MouseButton button, Point at) = 0;
    // The mouse wheel over the client area: notches away from the user count up, towards
    // the user down.
    virtual void wheelTurned(Point /*at*/, int /*notches*/) {}
    // A key that no child control took.
    virtual void keyPressed(Key /*key*/) {}
    virtual void paint() = 0;
    virtual void closeRequested() = 0;
    // The window's outer frame has this size now: set by setGeometry, or by the user while the
    // window can be resized. What is drawn at the old size stays until a paint is asked for.
    virtual void resized(Size /*outer*/) {}
};

// The desktop's side of the main window: a top-level window with the menu "MENU_1",
// the child controls of the main layout and a client area to draw on.
class WindowHost {
  public:
    virtual ~WindowHost() = default;
    // Builds the window and one child per control of the layout, each bound to its model.
    // The message area belongs to the host (editArea()).
    virtual void create(WindowEvents& events, const std::vector<Control*>& controls, Rgb background) = 0;
    virtual Size screenSize() const = 0;
    // Outer frame, in screen pixels.
    virtual void setGeometry(int x, int y, int width, int height) = 0;
    // Whether the user may resize and maximise the window: off as it is made, when its frame
    // keeps the size setGeometry gives it; on, the window has its sizing border and maximise
    // box, and its frame may grow from 640 x 480 but not shrink below it.
    virtual void setResizable(bool /*resizable*/) {}
    // The outer frame's size now.
    virtual Size outerSize() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void show() = 0;
    // Shown and brought to the front, as when the user is to act in it now.
    virtual void activate() { show(); }
    // Draws on the client area at once, also outside a paint request.
    virtual Canvas& canvas() = 0;
    // Asks for a paint request (WindowEvents::paint) of the whole client area.
    virtual void invalidate() = 0;
    // Shows a menu item as a toggle that is on or off.
    virtual void setMenuChecked(int /*id*/, bool /*checked*/) {}
    virtual EditArea& editArea() = 0;
    // The window is gone; the message loop ends.
    virtual void destroy() = 0;
    // Runs `action` on the window's thread once the events waiting before it are taken. Safe
    // from any thread: work on a thread of its own tells the window this way.
    virtual void post(std::function<void()> action) = 0;
};

}  // namespace platform
