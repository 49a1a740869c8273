#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Ui.h"

namespace taglines {

inline constexpr const char* kTaglineFile = "qv.tag";
inline constexpr const char* kFallback = "The tagline logic has failed!";
inline constexpr int kTaglineMax = 255;

enum class SelectionMode { DontChange, InSequence, AtRandom, GuessBestMatch };

struct Options {
    SelectionMode mode = SelectionMode::AtRandom;
    bool autoGrab = true;
    bool askWhenGrabbing = true;
    bool conferenceSpecific = false;
};

// The tagline file in the home directory, the current tagline and how it changes before a
// reply is sent.
class TaglineStore {
  public:
    TaglineStore(platform::Ui& ui, platform::Files& files) : m_ui(ui), m_files(files) {}

    // Start-up state: the default tagline and options, and a generator seeded from the clock.
    void reset(const std::string& home, std::uint32_t seed);

    const std::string& current() const { return m_current; }
    void setCurrent(std::string tagline) { m_current = std::move(tagline).substr(0, kTaglineMax); }
    Options& options() { return m_options; }
    const Options& options() const { return m_options; }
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
    std::string m_home;
    std::string m_current;
    Options m_options;
    std::mt19937 m_random;
};

}  // namespace taglines
