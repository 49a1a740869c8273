// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Templates.h"

#include <algorithm>
#include <array>

#include "resources/templates/App.h"
#include "resources/templates/Conferences.h"
#include "resources/templates/Dialogs.h"
#include "resources/templates/Folders.h"
#include "resources/templates/Packet.h"
#include "resources/templates/Platform.h"
#include "resources/templates/Reader.h"
#include "resources/templates/Reply.h"
#include "resources/templates/Search.h"
#include "resources/templates/Settings.h"
#include "resources/templates/Spelling.h"
#include "resources/templates/Taglines.h"

namespace resources {

namespace {
// Gathers the template arrays of the subsystems into one table at compile time and looks dialogs
// up in it by name. `joined` copies the arrays one after another in argument order, and both
// functions below read the resulting `kAll`. The table holds pointers, so the templates stay where
// their headers define them.
template <std::size_t... N>
constexpr auto joined(const std::array<const DialogTemplate*, N>&... parts) {
    // The size is the sum of the parts' sizes: parts of 3 and 2 give 5 entries.
    std::array<const DialogTemplate*, (N + ...)> all{};
    // The comma fold runs from left to right, so each part is copied at `at` before `at` moves
    // past it.
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return all;
}

// A subsystem's templates join the program's here.
constexpr auto kAll =
    joined(kPlatformTemplates, kAppTemplates, kPacketTemplates, kReaderTemplates, kReplyTemplates,
           kFoldersTemplates, kSearchTemplates, kSpellingTemplates, kTaglinesTemplates, kDialogsTemplates,
           kConferencesTemplates, kSettingsTemplates);
}  // namespace

std::span<const DialogTemplate* const> allTemplates() {
    return kAll;
}

const DialogTemplate* findTemplate(std::string_view name) {
    // The comparison is exact, case included, and the first match wins, so a second template of
    // the same name would never be found.
    for (const DialogTemplate* t : kAll) {
        if (t->name == name) return t;
    }
    return nullptr;
}

}  // namespace resources
