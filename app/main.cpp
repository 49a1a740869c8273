// Program entry: reads the command line, then wires the Qt backend into the main window.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "platform/DataDirectory.h"
#include "platform/DiskFiles.h"
#include "platform/Fatal.h"
#include "platform/InstanceLock.h"
#include "platform/qt/Cp437.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtUi.h"

namespace {

// For the installation test only: with QUORVALE_TEST_GRAB=FILE the program saves a picture
// of its main window to FILE once it shows, prints the text of the box over it, and ends.
void armTestGrab() {
    const char* target = std::getenv("QUORVALE_TEST_GRAB");
    if (!target || !*target) return;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [file = QString::fromLocal8Bit(target), seen = 0]() mutable {
        QMainWindow* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) window = m;
        }
        // One more round after it shows, for the box that start-up opens over it.
        if (!window || seen++ == 0) return;
        std::printf("window: %s, %dx%d\n", window->windowTitle().toLocal8Bit().constData(),
                    window->frameGeometry().width(), window->frameGeometry().height());
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            std::printf("box: %s\n", box->text().toLocal8Bit().constData());
        const bool saved = window->grab().save(file);
        std::fflush(stdout);
        std::_Exit(saved ? EXIT_SUCCESS : EXIT_FAILURE);
    });
    timer->start(250);
}

}  // namespace

int main(int argc, char** argv) {
    const app::StartOptions options =
        app::parseStartOptions({argv + 1, argv + argc}, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    switch (options.action) {
        case app::StartOptions::Action::Help:
            std::fputs(app::usageText().c_str(), stdout);
            return 0;
        case app::StartOptions::Action::Version:
            std::fputs(app::versionText().c_str(), stdout);
            return 0;
        case app::StartOptions::Action::Fail:
            std::fprintf(stderr, "quorvale: %s\nTry 'quorvale --help'.\n", options.error.c_str());
            return 2;
        case app::StartOptions::Action::Run:
            break;
    }
    std::string home;
    if (!options.home.empty()) {
        std::string error;
        const std::string data = platform::dataDirectory();
        const auto prepared = app::prepareHome(
            options.home, data.empty() ? "" : platform::joinPath(data, "TUTORIAL.QWK"), error);
        if (!prepared) {
            std::fprintf(stderr, "quorvale: %s\n", error.c_str());
            if (options.fromDesktop) {
                // Started from the menu, nobody reads the terminal.
                QApplication application(argc, argv);
                QMessageBox::critical(nullptr, QStringLiteral("Quorvale"), QString::fromLocal8Bit(error));
            }
            return 1;
        }
        home = *prepared;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvale"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvale.Quorvale"));
    QApplication::setWindowIcon(platform::qt::quorvaleIcon());

    QString fontError;
    if (!platform::qt::OemFont::load(&fontError)) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorvale"), fontError);
        return 1;
    }

    // One running copy per user; a second one is told so by the main window and ends.
    platform::InstanceLock lock("quorvale");

    platform::qt::QtUi ui;
    // The home directory is these services' current directory; the process's stays as it was.
    platform::DiskFiles files(home);
    platform::qt::QtSound sound;
    platform::qt::QtLauncher launcher(home);
    platform::NoSpooler spooler;
    platform::NoHelpViewer help;
    platform::qt::QtMainWindow host(ui.clipboard());
    ui.setOwner(&host);
    ui.setAfterModal([&host] { host.invalidate(); });

    platform::setFatalHandler([&ui](const std::string& message) {
        ui.messageBox(message, "Quorvale", platform::Buttons::Ok);
        std::exit(EXIT_FAILURE);
    });

    armTestGrab();
    app::MainWindow window(host, platform::Services{ui, files, sound, launcher, spooler, help},
                           lock.acquired());
    if (!window.setUp()) return 0;
    if (window.destroyed()) return 0;
    return QApplication::exec();
}
