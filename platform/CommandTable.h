// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>

namespace platform {

// The main window's handlers: menu commands and buttons by their id, list notifications by
// the list's id. Each subsystem binds its own; an id bound twice is a mistake and throws.
class CommandTable {
  public:
    using Handler = std::function<void()>;

    void on(int id, Handler handler);
    void onList(int listId, Handler handler);
    bool handles(int id) const { return m_commands.count(id) != 0; }
    bool handlesList(int listId) const { return m_lists.count(listId) != 0; }
    // Runs the handler of the id, if it has one.
    void run(int id) const;
    void runList(int listId) const;

  private:
    std::map<int, Handler> m_commands;
    std::map<int, Handler> m_lists;
};

}  // namespace platform
