// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/HelpViewer.h"
#include "platform/Launcher.h"
#include "platform/Sound.h"
#include "platform/Spooler.h"

namespace platform::test {

// A sound service that plays nothing and remembers what it was asked.
class RecordingSound final : public SoundService {
  public:
    struct Playing {
        int device;
        std::string path;
        std::weak_ptr<SoundListener* const> listener;
    };

    int open(const std::string& path) override;
    bool setTimeFormatSamples(int device) override;
    bool play(int device, SoundListener* listener) override;
    void stop(int device) override { m_stopped.push_back(device); }
    void close(int device) override;

    // The file names played, in order.
    std::vector<std::string> played() const;
    // The same, as the paths opened.
    std::vector<std::string> playedPaths() const { return m_playedPaths; }
    std::vector<int> openDevices() const;
    // Delivers the end notification of every cue still playing.
    void finishAll();
    bool failTimeFormat = false;
    bool failPlay = false;

  private:
    int m_next = 1;
    std::map<int, std::string> m_open;
    std::vector<Playing> m_playing;
    std::vector<std::string> m_played;
    std::vector<std::string> m_playedPaths;
    std::vector<int> m_stopped;
};

// A launcher that starts nothing; a hook may stand in for the program, which it runs at the
// start. The program then seems to run on for `runsFor` looks at it (-1: until stopped) and
// ends as `ending` said when it started.
class RecordingLauncher final : public Launcher {
  public:
    struct Call {
        std::vector<std::string> argv;
        bool detached;
    };
    Started start(const std::vector<std::string>& argv, bool detached) override;
    bool hasEnded(int handle) override;
    void stop(int handle) override;
    Ended waitForEnd(int handle) override;

    int result = kStarted;
    std::function<void(const std::vector<std::string>&)> program;
    int runsFor = 0;
    Ended ending;
    const std::vector<Call>& calls() const { return m_calls; }
    const std::vector<int>& waited() const { return m_waited; }
    const std::vector<int>& stopped() const { return m_stopped; }

  private:
    struct Running {
        int looksLeft;
        Ended ending;
    };
    std::vector<Call> m_calls;
    std::vector<int> m_waited;
    std::vector<int> m_stopped;
    std::map<int, Running> m_running;
};

// A spooler that prints nothing: it keeps each document it was asked to draw, and each raw job
// with the text of its file at the time it was queued; it refuses all with a reason when told to.
class RecordingSpooler final : public Spooler {
  public:
    struct Recorded {
        Job job;
        std::string text;
    };
    struct Printed {
        Document document;
        std::string pdf;  // the PDF file's path; empty for the printer
    };
    bool print(const Document& document, std::string& why) override;
    bool printToPdf(const Document& document, const std::string& path, std::string& why) override;
    bool spoolRaw(const Job& job, std::string& why) override;

    // Non-empty: every job is refused with this reason.
    std::string refuseWith;
    const std::vector<Recorded>& jobs() const { return m_jobs; }
    const std::vector<Printed>& printed() const { return m_printed; }

  private:
    std::vector<Recorded> m_jobs;
    std::vector<Printed> m_printed;
};

class RecordingHelp final : public HelpViewer {
  public:
    void showIndex(const std::string& helpFile) override { shown.push_back(helpFile); }
    std::vector<std::string> shown;
};

}  // namespace platform::test
