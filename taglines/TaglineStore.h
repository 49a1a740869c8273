// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Ui.h"
#include "taglines/TaglineHost.h"
#include "taglines/TaglineState.h"

namespace taglines {

inline constexpr const char* kTaglineFile = "qv.tag";
inline constexpr const char* kFallback = "The tagline logic has failed!";
inline constexpr int kTaglineMax = 255;

using SelectionMode = taglines::TaglineMode;
using Options = taglines::TaglineOptions;

// The tagline file in the home directory, and the changes to the current tagline: the options
// and the tagline itself are the run's, kept in its state.
class TaglineStore {
  public:
    TaglineStore(platform::Ui& ui, platform::Files& files, taglines::TaglineState& state, TaglineHost& host)
        : m_ui(ui), m_files(files), m_state(state), m_host(host) {}

    // Start-up state: the default tagline and options, and a generator seeded from the clock.
    void reset(const std::string& home, std::uint32_t seed);

    const std::string& current() const { return m_state.current; }
    void setCurrent(std::string tagline) { m_state.current = std::move(tagline).substr(0, kTaglineMax); }
    Options& options() { return m_state.options; }
    const Options& options() const { return m_state.options; }
    taglines::TaglineState& state() { return m_state; }
    platform::Ui& ui() { return m_ui; }
    const std::string& homeDirectory() const { return m_home; }
    // "qv.tag" in the home directory.
    std::string path() const { return platform::joinPath(m_home, kTaglineFile); }
    // The file that picks read and the manager edits: with Conference Specific on, the shown
    // message's "qv<conference>.tag" when there is one; else "qv.tag". Its name as it lies
    // in the home directory, or as it would be made.
    std::string fileInForce();

    // Pick at Random picks from the whole file, Pick in Sequence takes the line after the
    // current tagline's, Guess Best Match the line closest to the shown message; Don't
    // Change keeps the tagline. `typedSubject` stands for the shown subject while the user
    // is still addressing the reply.
    void applySelectionMode(std::optional<std::string_view> typedSubject = std::nullopt);
    void randomPick();
    void sequencePick();
    void bestMatchPick(std::optional<std::string_view> typedSubject = std::nullopt);
    void createDefaultFile();
    // The default file's bytes.
    static std::string defaultBytes();

    // The lines of the file in force, each cut to 255 and at a zero byte; a missing file has
    // none. A file that cannot be read is a fatal error.
    std::vector<std::string> loadLines();
    // Writes the file in force anew with these lines, through a temporary file. A failure is
    // told and leaves the old file; returns whether it was written.
    bool saveLines(const std::vector<std::string>& lines);
    // Adds a line at the end of the file in force, whole or not at all (told on failure).
    bool appendLine(std::string_view line);
    // Whether the file in force holds this line, ignoring case.
    bool holds(std::string_view line);

    // The lines of a text file as taglines: each cut to 255, and at a zero byte, where a text
    // ends. nullopt when it cannot be read.
    static std::optional<std::vector<std::string>> readTaglines(platform::Files& files,
                                                                const std::string& file, std::string& why);

    static const char* defaultTagline();
    // The twelve lines of a new tagline file.
    static std::vector<std::string> defaultLines();

  private:
    // The file in force, made with the twelve defaults when neither it nor "qv.tag" exists.
    std::string pickFile();
    // The lines of a file as a pick reads them: an empty file reads as one empty line.
    std::vector<std::string> readPickLines(const std::string& file);
    void tellWriteFailure(const std::string& file, const std::string& why);

    platform::Ui& m_ui;
    platform::Files& m_files;
    taglines::TaglineState& m_state;
    TaglineHost& m_host;
    std::string m_home;
    std::mt19937 m_random;
    // The line that the last sequential pick took, so that a tagline listed twice does not
    // send the sequence back to its first place.
    std::size_t m_sequenceAt = 0;
};

}  // namespace taglines
