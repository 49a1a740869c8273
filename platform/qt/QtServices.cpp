// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtServices.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <csignal>

namespace platform::qt {

QtLauncher::~QtLauncher() {
    for (auto& [handle, running] : m_running) {
        if (running.process->state() != QProcess::NotRunning) running.process->waitForFinished(2000);
    }
}

namespace {

// Of a program's error output, the last this many bytes are kept.
constexpr qsizetype kErrorsKept = 4096;

void prepare(QProcess& process, const QString& directory) {
    process.setWorkingDirectory(directory);
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that Stop ends what it started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

}  // namespace

QString QtLauncher::resolve(const std::string& program) {
    const QString name = QString::fromStdString(program);
    if (name.contains(u'/')) return name;
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + name;
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable()) return beside;
    return QStandardPaths::findExecutable(name);
}

Launcher::Started QtLauncher::start(const std::vector<std::string>& argv, bool detached) {
    if (argv.empty()) return {kNotFound, 0};
    const QString program = resolve(argv.front());
    if (program.isEmpty()) return {kNotFound, 0};
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
    const QString directory = QString::fromStdString(m_workingDirectory);
    if (detached) {
        QProcess process;
        prepare(process, directory);
        process.setProgram(program);
        process.setArguments(args);
        return process.startDetached() ? Started{kStarted, 0} : Started{kNotFound, 0};
    }
    auto process = std::make_unique<QProcess>();
    prepare(*process, directory);
    process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    auto errors = std::make_shared<QByteArray>();
    QProcess* p = process.get();
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, errors] {
        errors->append(p->readAllStandardError());
        if (errors->size() > kErrorsKept) errors->remove(0, errors->size() - kErrorsKept);
    });
    process->start(program, args);
    if (!process->waitForStarted(10000)) return {kNotFound, 0};
    const int handle = m_next++;
    m_running[handle] = {std::move(process), std::move(errors)};
    return {kStarted, handle};
}

bool QtLauncher::hasEnded(int handle) {
    auto it = m_running.find(handle);
    return it == m_running.end() || it->second.process->state() == QProcess::NotRunning;
}

void QtLauncher::stop(int handle) {
    auto it = m_running.find(handle);
    if (it == m_running.end()) return;
    QProcess* p = it->second.process.get();
    if (p->state() == QProcess::NotRunning) return;
    if (const qint64 pid = p->processId(); pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    p->kill();
}

Launcher::Ended QtLauncher::waitForEnd(int handle) {
    auto it = m_running.find(handle);
    if (it == m_running.end()) return {};
    QProcess* p = it->second.process.get();
    while (p->state() != QProcess::NotRunning && !p->waitForFinished(50)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QByteArray& errors = *it->second.errors;
    errors.append(p->readAllStandardError());
    Ended ended;
    ended.how = p->exitStatus() == QProcess::CrashExit ? Ended::How::Crashed : Ended::How::Exited;
    ended.status = p->exitCode();
    ended.errors = errors.right(kErrorsKept).toStdString();
    m_running.erase(it);
    return ended;
}

}  // namespace platform::qt
