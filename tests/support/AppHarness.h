// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/MainWindow.h"
#include "platform/Fatal.h"
#include "platform/test/FaultyFiles.h"
#include "platform/test/RecordingServices.h"
#include "platform/test/ScriptedHost.h"
#include "platform/test/ScriptedUi.h"
#include "tests/support/TempHome.h"

namespace testing_support {

// What a fatal file error does in a test: it ends the "process" by throwing this.
struct FatalExit : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The main window on the scripted backend, in a fresh home directory that is current.
class AppHarness {
  public:
    explicit AppHarness(bool firstInstance = true, platform::Size screen = {1024, 768});
    ~AppHarness();

    // Builds the window (if not yet) and runs its set-up.
    bool start();
    app::MainWindow& window();
    // Ends this run and starts a new one in the same home directory.
    void restart();
    // Until the message base's thread has done all it was given and the window has taken in what
    // it told (which may give it more to do).
    void settleBase();

    TempHome home;
    platform::test::ScriptedUi ui;
    platform::test::FaultyFiles files;
    platform::test::RecordingSound sound;
    platform::test::RecordingLauncher launcher;
    platform::test::RecordingSpooler spooler;
    // Set before the window is built, the window prints through this one instead.
    platform::Spooler* realSpooler = nullptr;
    // The same for sound.
    platform::SoundService* realSound = nullptr;
    platform::test::RecordingHelp help;
    std::unique_ptr<platform::test::ScriptedHost> host;
    // Runs on each new window before its set-up.
    std::function<void(app::MainWindow&)> beforeStart;
    // What the start-up is told of other running copies.
    platform::InstanceCheck instance;
    // The spell check's dictionary; the system's when none is set before the window is made.
    spelling::DictionarySource* dictionary = nullptr;

  private:
    platform::Size m_screen;
    ScopedCurrentDir m_cwd;
    std::unique_ptr<app::MainWindow> m_window;
};

}  // namespace testing_support
