// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: reads the command line, then wires the Qt backend into the main window.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "platform/DataDirectory.h"
#include "platform/DiskFiles.h"
#include "platform/Fatal.h"
#include "platform/HelpViewer.h"
#include "platform/InstanceLock.h"
#include "platform/OpenRequests.h"
#include "platform/qt/Cp437.h"
#include "platform/qt/FontsAhead.h"
#include "platform/qt/HighDpi.h"
#include "platform/qt/LoadedSound.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtOpenRequests.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtSpooler.h"
#include "platform/qt/QtUi.h"
#include "tools/ZipDirectory.h"

namespace {

// A CONTROL.DAT larger than this is not read to name its board in the choice of packets.
constexpr std::size_t kControlFileMost = std::size_t{1} << 20;

// For the installation test only: with QUORVALE_TEST_GRAB=FILE the program prints where it
// found its help file and whether its sound module loads, saves a picture of its main window to FILE once it
// shows, prints the text of the box over it, and ends.
void armTestGrab(const platform::qt::QtHelpViewer& help, platform::qt::LoadedSound& sound) {
    const char* target = std::getenv("QUORVALE_TEST_GRAB");
    if (!target || !*target) return;
    std::printf("help: %s\n", help.locate(platform::kHelpFile).c_str());
    std::printf("sound module: %s\n", sound.load() ? "loaded" : "missing");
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

// The time on the monotonic clock, which every process of the machine shares, in nanoseconds.
long long monotonicNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The process's peak resident memory so far, in KiB; 0 when the system does not say.
long long peakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    return 0;
}

// For the start-up benchmark only: with QUORVALE_TEST_FIRST_MESSAGE set, start-up runs without
// a user. Each message box is answered with its default button as soon as it shows, the file
// dialog of an empty home is cancelled, and the loader's OK is pressed once the scan has shown
// it; when the main window has painted with text in the message area (a message, or what an
// empty home shows), or with QUORVALE_TEST_FIRST_MESSAGE=paint when it has painted at all, the
// program prints when (the monotonic clock) and its peak memory, and ends.
class FirstMessageProbe final : public QObject {
  public:
    FirstMessageProbe(platform::qt::QtMainWindow& host, long long started, bool firstPaint)
        : QObject(qApp), m_host(host), m_started(started), m_firstPaint(firstPaint) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) answer(object);
        if (event->type() == QEvent::Hide) m_openDialogs.erase(object);
        if (event->type() == QEvent::Paint && object == m_host.client() && !m_done &&
            (m_firstPaint || m_host.editArea().length() > 0)) {
            m_done = true;
            // Once this paint is done and shown.
            QTimer::singleShot(0, this, [this] {
                std::printf("started %lld shown %lld peak %lld\n", m_started, monotonicNow(),
                            peakMemoryKiB());
                std::fflush(stdout);
                std::_Exit(EXIT_SUCCESS);
            });
        }
        return false;
    }

  private:
    void answer(QObject* object) {
        if (auto* box = qobject_cast<QMessageBox*>(object)) {
            QAbstractButton* button = box->defaultButton();
            if (!button) button = box->escapeButton();
            if (button) QTimer::singleShot(0, button, &QAbstractButton::click);
            return;
        }
        // A dialog's children are shown before the dialog itself, so a button shown in a dialog
        // already open is one shown later: the loader's OK at the end of the scan.
        if (auto* dialog = qobject_cast<QDialog*>(object)) {
            if (dialog->objectName() == QStringLiteral("FILEOPEN")) {
                QTimer::singleShot(0, dialog, &QDialog::reject);
                return;
            }
            m_openDialogs.insert(object);
            return;
        }
        auto* button = qobject_cast<QAbstractButton*>(object);
        if (button && m_openDialogs.count(button->window()))
            QTimer::singleShot(0, button, &QAbstractButton::click);
    }

    platform::qt::QtMainWindow& m_host;
    long long m_started;
    bool m_firstPaint;
    std::set<QObject*> m_openDialogs;
    bool m_done = false;
};

// Runs `work` once, after the first paint of `widget` is done: for what the first sight of the
// window need not wait on.
class AfterFirstPaint final : public QObject {
  public:
    AfterFirstPaint(QWidget& widget, std::function<void()> work) : QObject(&widget), m_work(std::move(work)) {
        widget.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_work) {
            object->removeEventFilter(this);
            QTimer::singleShot(0, this, [work = std::move(m_work)] { work(); });
            m_work = nullptr;
        }
        return false;
    }

  private:
    std::function<void()> m_work;
};

}  // namespace

int main(int argc, char** argv) {
    const long long started = monotonicNow();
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

    platform::qt::FontsAhead fonts;
    platform::qt::useWholeScaleFactors();
    platform::qt::LoadedSound::nameStreams();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvale"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvale.Quorvale"));
    QApplication::setWindowIcon(platform::qt::quorvaleIcon());
    platform::qt::useOwnStyle();

    // The home directory is these services' current directory; the process's stays as it was.
    platform::DiskFiles files(home);

    // One running copy per user and home; a second one on the same home hands the packet it was
    // given to the first, or is told by the main window that one runs, and ends.
    platform::InstanceLock lock("quorvale", files.currentDirectory());
    const std::string& socket = lock.socketPath();
    platform::SocketRunningCopy runningCopy(socket);

    platform::qt::QtLauncher launcher(home);
    // The packet that the start-up unpacks unasked is unpacked while the window is made.
    std::optional<packet::Unpacking> ahead;
    if (lock.acquired() && options.packet.empty()) ahead = app::unpackAhead(files, launcher);

    QString fontError;
    fonts.wait();
    if (!platform::qt::OemFont::load(&fontError)) {
        if (ahead) packet::stopUnpacking(files, launcher, *ahead);
        QMessageBox::critical(nullptr, QStringLiteral("Quorvale"), fontError);
        return 1;
    }

    platform::qt::QtUi ui;
    platform::qt::LoadedSound sound;
    platform::qt::QtSpooler spooler;
    platform::qt::QtHelpViewer help({platform::dataDirectory()});
    platform::qt::QtMainWindow host(ui.clipboard());
    ui.setOwner(&host);
    help.setOwner(&host);
    ui.setAfterModal([&host] { host.invalidate(); });

    platform::setFatalHandler([&ui](const std::string& message) {
        ui.messageBox(message, "Quorvale", platform::Buttons::Ok);
        std::exit(EXIT_FAILURE);
    });

    armTestGrab(help, sound);
    if (const char* probe = std::getenv("QUORVALE_TEST_FIRST_MESSAGE"); probe && *probe)
        new FirstMessageProbe(host, started, std::string_view(probe) == "paint");
    app::MainWindow window(host, platform::Services{ui, files, sound, launcher, spooler, help}, lock.check());
    // The sound module and the libraries it needs are linked in beside the start, once the window
    // shows: linking them while it is made slowed its making more than the first cue needs them.
    new AfterFirstPaint(*host.client(), [&sound] { sound.preload(); });
    if (const std::string data = platform::dataDirectory(); !data.empty())
        window.setOwnSounds(platform::joinPath(data, "sounds"));
    window.setRunningCopy(&runningCopy);
    if (ahead) window.takeUnpackAhead(std::move(*ahead));
    // For the start-up benchmark only: its peer runs with no message base, as before there was one.
    if (const char* noBase = std::getenv("QUORVALE_TEST_NO_BASE"); noBase && *noBase)
        window.baseKeeper().leftOut = true;
    window.setMemberReader([](const std::string& archive, const std::string& member) {
        std::string ignored;
        return tools::readZipMember(archive, member, kControlFileMost, ignored);
    });
    // Listening before the start-up, so that a packet handed over during its questions waits.
    platform::qt::QtOpenRequests requests(window);
    if (lock.acquired()) {
        std::string why;
        if (!requests.listen(socket, why))
            std::fprintf(stderr, "quorvale: other copies cannot hand packets to this one: %s\n", why.c_str());
    }
    if (!options.packet.empty()) window.openRequested(options.packet);
    if (!window.setUp()) return 0;
    if (window.destroyed()) return 0;
    return QApplication::exec();
}
