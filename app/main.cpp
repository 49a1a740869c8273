// Program entry: wires the Qt backend into the main window.
#include <QApplication>
#include <QMessageBox>

#include "app/MainWindow.h"
#include "platform/DiskFiles.h"
#include "platform/Fatal.h"
#include "platform/InstanceLock.h"
#include "platform/qt/Cp437.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtUi.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvale"));
    QApplication::setWindowIcon(platform::qt::quorvaleIcon());

    QString fontError;
    if (!platform::qt::OemFont::load(&fontError)) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorvale"), fontError);
        return 1;
    }

    // One running copy per user; a second one is told so by the main window and ends.
    platform::InstanceLock lock("quorvale");

    platform::qt::QtUi ui;
    platform::DiskFiles files;
    platform::qt::QtSound sound;
    platform::qt::QtLauncher launcher;
    platform::NoSpooler spooler;
    platform::NoHelpViewer help;
    platform::qt::QtMainWindow host(ui.clipboard());
    ui.setOwner(&host);
    ui.setAfterModal([&host] { host.invalidate(); });

    platform::setFatalHandler([&ui](const std::string& message) {
        ui.messageBox(message, "Quorvale", platform::Buttons::Ok);
        std::exit(EXIT_FAILURE);
    });

    app::MainWindow window(host, platform::Services{ui, files, sound, launcher, spooler, help},
                           lock.acquired());
    if (!window.setUp()) return 0;
    if (window.destroyed()) return 0;
    return QApplication::exec();
}
