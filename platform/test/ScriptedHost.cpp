// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/test/ScriptedHost.h"

#include <algorithm>

#include "resources/MainLayout.h"

namespace platform::test {

// Plays the main window in memory: create stores the event receiver, the controls and the
// background, and the user methods then change state and call that receiver directly. Paints and
// size changes reach it before the call returns. Posted actions wait under a mutex until runPosted
// runs them on its caller's thread. command uses the receiver unchecked, so create has to come
// first.
void ScriptedHost::create(WindowEvents& events, const std::vector<Control*>& controls, Rgb background) {
    m_events = &events;
    m_controls = controls;
    m_background = background;
}

void ScriptedHost::setGeometry(int x, int y, int width, int height) {
    m_geometry = {x, y, x + width, y + height};
    if (m_events) m_events->resized({width, height});
}

void ScriptedHost::resize(Size outer) {
    if (!m_resizable) return;
    setGeometry(m_geometry.left, m_geometry.top, std::max(outer.width, resources::kMainWindowWidth),
                std::max(outer.height, resources::kMainWindowHeight));
}

void ScriptedHost::command(int id) {
    // Focus leaves before the command is sent, so the handler already finds the message area
    // without it; an id that is no bitmap button leaves the focus alone.
    if (const Control* c = control(id); c && c->kind() == resources::ControlKind::BitmapButton)
        m_edit.loseFocus();
    m_events->command(id);
}

void ScriptedHost::post(std::function<void()> action) {
    const std::lock_guard lock(m_postedMutex);
    m_posted.push_back(std::move(action));
}

int ScriptedHost::runPosted() {
    int ran = 0;
    for (;;) {
        std::function<void()> action;
        {
            // The lock ends before the action runs: the mutex is not recursive, so an action that
            // posts would otherwise deadlock.
            const std::lock_guard lock(m_postedMutex);
            if (m_posted.empty()) return ran;
            action = std::move(m_posted.front());
            m_posted.pop_front();
        }
        action();
        ++ran;
    }
}

void ScriptedHost::invalidate() {
    // Paint at once: without a message loop there is no later.
    ++m_paints;
    if (m_events) m_events->paint();
}

void ScriptedHost::choose(int listId, int index) {
    Control* c = control(listId);
    if (!c || !c->list()) return;
    // Set first, so that the handler can read the new selection.
    c->list()->setSelection(index);
    m_events->listSelectionChanged(listId);
}

Control* ScriptedHost::control(int id) const {
    for (Control* c : m_controls) {
        if (c->id() == id) return c;
    }
    return nullptr;
}

std::string ScriptedHost::shownText(int listId, int index) const {
    const Control* c = control(listId);
    return c && c->list() ? std::string(c->list()->textAt(index)) : std::string();
}

ListMark ScriptedHost::shownMark(int listId, int index) const {
    const Control* c = control(listId);
    return c && c->list() ? c->list()->markAt(index) : mark::kNone;
}

}  // namespace platform::test
