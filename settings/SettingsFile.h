// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace settings {

// A small text file of our own settings, one "name=value" a line (LF ends; CR LF is read too).
// Settings it does not know are kept in their order and written back as they were, so that
// a setting written by a newer part of the program survives an older one's save; a line that
// is not of that form (no name, no "=", a zero byte) is ignored and not written back. A value
// ends before a CR.
class SettingsFile {
  public:
    using Entry = std::pair<std::string, std::string>;

    static SettingsFile parse(std::string_view bytes);
    std::string bytes() const;

    // The value of the last line of that name.
    std::optional<std::string> value(std::string_view name) const;
    // Replaces the first line of that name (dropping any later ones) or adds one at the end.
    // The value is cut before a line break or a zero byte, so that it stays one line.
    void set(std::string_view name, std::string_view value);
    void erase(std::string_view name);
    const std::vector<Entry>& entries() const { return m_entries; }

    // A name of letters, digits, "-", "_" and ".".
    static bool validName(std::string_view name);

  private:
    std::vector<Entry> m_entries;
};

// The lines of one of our own files: LF ends a line, a CR before it is dropped, and a last line
// without an end counts.
std::vector<std::string_view> ownLines(std::string_view bytes);

// Our own small files in the home directory, their names looked up ignoring case. The bytes
// of one: empty when it is missing; nullopt (and `why`) when it cannot be read.
std::optional<std::string> readHomeFile(platform::Files& files, const std::string& home,
                                        std::string_view name, std::string& why);
// Written whole through a temporary file: on a failure the old file stays as it was. The file
// found under another case is the one replaced, so that no second copy appears.
bool writeHomeFile(platform::Files& files, const std::string& home, std::string_view name,
                   std::string_view bytes, std::string& why);

// The settings file of that name in the home directory (empty settings when it is missing).
std::optional<SettingsFile> loadSettingsFile(platform::Files& files, const std::string& home,
                                             std::string_view name, std::string& why);
bool saveSettingsFile(platform::Files& files, const std::string& home, std::string_view name,
                      const SettingsFile& settings, std::string& why);

}  // namespace settings
