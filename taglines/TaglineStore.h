#pragma once

#include <random>
#include <string>
#include <vector>

#include "packet/RunState.h"
#include "platform/Files.h"
#include "platform/Ui.h"

namespace taglines {

inline constexpr const char* kTaglineFile = "qv.tag";
inline constexpr const char* kFallback = "The tagline logic has failed!";
inline constexpr int kTaglineMax = 255;

using SelectionMode = packet::TaglineMode;
using Options = packet::TaglineOptions;

// The tagline file in the home directory, and the changes to the current tagline: the options
// and the tagline itself are the run's, kept in its state.
class TaglineStore {
  public:
    TaglineStore(platform::Ui& ui, platform::Files& files, packet::TaglineState& state)
        : m_ui(ui), m_files(files), m_state(state) {}

    // Start-up state: the default tagline and options, and a generator seeded from the clock.
    void reset(const std::string& home, std::uint32_t seed);

    const std::string& current() const { return m_state.current; }
    void setCurrent(std::string tagline) { m_state.current = std::move(tagline).substr(0, kTaglineMax); }
    Options& options() { return m_state.options; }
    const Options& options() const { return m_state.options; }
    std::string path() const { return platform::joinPath(m_home, kTaglineFile); }

    // Pick at Random picks; the other modes keep the current tagline.
    void applySelectionMode();
    void randomPick();
    void createDefaultFile();

    static const char* defaultTagline();
    // The twelve lines of a new tagline file.
    static std::vector<std::string> defaultLines();

  private:
    // The lines of the file, each cut to 255, an empty file reading as one empty line.
    std::vector<std::string> readLines(const std::string& file);

    platform::Ui& m_ui;
    platform::Files& m_files;
    packet::TaglineState& m_state;
    std::string m_home;
    std::mt19937 m_random;
};

}  // namespace taglines
