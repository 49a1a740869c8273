// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

#include "resources/TemplateTypes.h"

// The dialog templates of every subsystem, by name: a dialog asks for its template here, as
// the platform's dialogs load theirs by name. The templates themselves, and the ids of their
// controls, are in one header per subsystem under resources/templates/.
namespace resources {

std::span<const DialogTemplate* const> allTemplates();
// The template of that name, or nullptr.
const DialogTemplate* findTemplate(std::string_view name);

}  // namespace resources
