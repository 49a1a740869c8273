#pragma once

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QObject>
#include <QProcess>
#include <map>
#include <memory>
#include <string>

#include "platform/Launcher.h"
#include "platform/Sound.h"
#include "platform/Spooler.h"

namespace platform::qt {

// Wave files through Qt Multimedia's audio output. Nothing here waits: without a sound server
// the program goes on just the same, silently.
class QtSound final : public SoundService {
  public:
    // Played after each sound, so that the end of the sound itself has left the server's buffer
    // when the output stops and drops what it still holds.
    static constexpr int kTrailingSilenceMs = 300;

    ~QtSound() override;
    // Reads the whole file; one that is not a wave file of samples as they are opens nothing.
    int open(const std::string& path) override;
    bool setTimeFormatSamples(int device) override { return m_devices.count(device) != 0; }
    bool play(int device, SoundListener* listener) override;
    void stop(int device) override;
    void close(int device) override;
    // Whether the device's sound is coming out now.
    bool isPlaying(int device) const;

  private:
    struct Device {
        QAudioFormat format;
        // Owns the samples and the output; deleted later, as close may come from its own signal.
        QObject* holder;
        QBuffer* samples;
        QAudioSink* output = nullptr;
    };
    int m_next = 1;
    std::map<int, Device> m_devices;
};

// Programs by argument vector through QProcess; never a shell. They start in the given
// directory (the home directory), else in the current one.
class QtLauncher final : public Launcher {
  public:
    explicit QtLauncher(std::string workingDirectory = {})
        : m_workingDirectory(std::move(workingDirectory)) {}
    ~QtLauncher() override;
    Started start(const std::vector<std::string>& argv, bool detached) override;
    bool hasEnded(int handle) override;
    void stop(int handle) override;
    Ended waitForEnd(int handle) override;
    // Where a bare program name is found: beside the running executable, then on PATH.
    static QString resolve(const std::string& program);

  private:
    std::string m_workingDirectory;
    int m_next = 1;
    struct Running {
        std::unique_ptr<QProcess> process;
        std::shared_ptr<QByteArray> errors;  // the end of its error output
    };
    std::map<int, Running> m_running;
};

// Printing through the desktop's print system: `lp -t NAME [-n COPIES] FILE` to the default
// destination, as an argument vector, never a shell. A job counts as queued when lp exits
// with 0; otherwise the reason is lp's own words, or why it could not run.
class QtSpooler final : public Spooler {
  public:
    explicit QtSpooler(std::string program = "lp") : m_program(std::move(program)) {}
    bool spool(const Job& job, std::string& why) override;

  private:
    std::string m_program;
};

}  // namespace platform::qt
