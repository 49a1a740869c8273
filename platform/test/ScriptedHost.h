// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/TextEditBuffer.h"
#include "platform/WindowHost.h"
#include "platform/test/RecordingCanvas.h"

namespace platform::test {

// The main window without a display: the message area is a text buffer, drawing is
// recorded, and a test plays the user by calling the event methods.
class ScriptedHost final : public WindowHost {
  public:
    explicit ScriptedHost(Clipboard* clipboard = nullptr, Size screen = {1024, 768})
        : m_edit(clipboard), m_screen(screen) {}

    void create(WindowEvents& events, const std::vector<Control*>& controls, Rgb background) override;
    Size screenSize() const override { return m_screen; }
    void setGeometry(int x, int y, int width, int height) override;
    void setResizable(bool resizable) override { m_resizable = resizable; }
    Size outerSize() const override { return {m_geometry.width(), m_geometry.height()}; }
    void setTitle(const std::string& title) override { m_title = title; }
    void show() override { m_shown = true; }
    void activate() override {
        m_shown = true;
        m_activated = true;
    }
    Canvas& canvas() override { return m_canvas; }
    void invalidate() override;
    void setMenuChecked(int id, bool checked) override { m_checked[id] = checked; }
    EditArea& editArea() override { return m_edit; }
    void destroy() override { m_destroyed = true; }
    // Kept until the test runs them (runPosted), as a message loop would take them.
    void post(std::function<void()> action) override;

    // ---- the user ----
    // A menu command or a button; a button takes the keyboard from the message area.
    void command(int id);
    // Selects an entry of a list as the user would, and tells the window.
    void choose(int listId, int index);
    void press(MouseButton button, Point at) { m_events->mousePressed(button, at); }
    void wheel(Point at, int notches) { m_events->wheelTurned(at, notches); }
    void key(Key key) { m_events->keyPressed(key); }
    void close() { m_events->closeRequested(); }
    // Runs what other threads posted, in order, and what those post in turn; returns how many.
    int runPosted();
    // Drags the frame to this size, or maximises the window to it: only while it can be
    // resized, and never below 640 x 480.
    void resize(Size outer);

    // ---- what a test looks at ----
    TextEditBuffer& edit() { return m_edit; }
    RecordingCanvas& recorded() { return m_canvas; }
    Control* control(int id) const;
    // What a list shows of an entry: its text, and apart from it the marks in its margin.
    std::string shownText(int listId, int index) const;
    ListMark shownMark(int listId, int index) const;
    const std::string& title() const { return m_title; }
    Rect geometry() const { return m_geometry; }
    // Whether it has its sizing border and maximise box.
    bool resizable() const { return m_resizable; }
    bool shown() const { return m_shown; }
    // Brought to the front since it was made.
    bool activated() const { return m_activated; }
    bool destroyed() const { return m_destroyed; }
    // Whether a menu item is shown checked; false for one never set.
    bool menuChecked(int id) const {
        const auto it = m_checked.find(id);
        return it != m_checked.end() && it->second;
    }
    Rgb background() const { return m_background; }
    int paints() const { return m_paints; }
    const std::vector<Control*>& controls() const { return m_controls; }

  private:
    std::mutex m_postedMutex;
    std::deque<std::function<void()>> m_posted;
    WindowEvents* m_events = nullptr;
    std::vector<Control*> m_controls;
    TextEditBuffer m_edit;
    RecordingCanvas m_canvas;
    Size m_screen;
    Rect m_geometry;
    std::string m_title;
    Rgb m_background;
    bool m_shown = false;
    bool m_resizable = false;
    bool m_activated = false;
    bool m_destroyed = false;
    std::map<int, bool> m_checked;
    int m_paints = 0;
};

}  // namespace platform::test
