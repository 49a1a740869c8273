// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "app/MainWindow.h"
#include "platform/DiskFiles.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtUi.h"
#include "platform/test/RecordingServices.h"
#include "tests/support/Packets.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

namespace testing_support {

// The real window on the Qt backend, in a fresh home directory.
struct RealWindow {
    RealWindow() : cwd(home.path()) {
        ui.setOwner(&host);
        window = std::make_unique<app::MainWindow>(
            host, platform::Services{ui, files, sound, launcher, spooler, help}, true);
    }
    QApplication& app = qtApp();
    TempHome home;
    ScopedCurrentDir cwd;
    platform::qt::QtUi ui;
    platform::DiskFiles files;
    platform::test::RecordingSound sound;
    platform::test::RecordingLauncher launcher;
    platform::NoSpooler spooler;
    platform::NoHelpViewer help;
    platform::qt::QtMainWindow host{ui.clipboard()};
    std::unique_ptr<app::MainWindow> window;

    // An unpacked inbox of these files, opened by the window's set-up.
    bool open(const std::string& messages, const std::string& control = controlFile()) {
        writeInbox(home, control, messages);
        return window->setUp();
    }
    // The window's client area as it is painted now.
    QImage paintedNow() {
        host.invalidate();
        QApplication::processEvents();
        return host.clientImage();
    }
    // Answers a modal widget first when it returns true.
    std::function<bool(QWidget*)> policy;
    // The start-up questions of an empty home: OK to "No QWK packets found", Cancel to the file dialog.
    AutoAnswer answers{[this](QWidget* modal) { return policy && policy(modal); }};
};

}  // namespace testing_support
