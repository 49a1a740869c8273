// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandTable.h"

#include <stdexcept>
#include <string>

namespace platform {

namespace {
// Keeps handlers in two maps, one for commands and one for lists, so the same number may be bound
// once in each. Running an id that has no handler does nothing.
void bind(std::map<int, CommandTable::Handler>& table, int id, CommandTable::Handler handler) {
    // emplace leaves an existing entry alone, so the first handler stays bound when this throws.
    if (!table.emplace(id, std::move(handler)).second)
        throw std::logic_error("command " + std::to_string(id) + " is bound twice");
}

void runFrom(const std::map<int, CommandTable::Handler>& table, int id) {
    if (auto it = table.find(id); it != table.end()) it->second();
}
}  // namespace

void CommandTable::on(int id, Handler handler) {
    bind(m_commands, id, std::move(handler));
}

void CommandTable::onList(int listId, Handler handler) {
    bind(m_lists, listId, std::move(handler));
}

void CommandTable::run(int id) const {
    runFrom(m_commands, id);
}

void CommandTable::runList(int listId) const {
    runFrom(m_lists, listId);
}

}  // namespace platform
