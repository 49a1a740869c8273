// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtSpooler.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "platform/qt/OemFont.h"

namespace platform::qt {

namespace {

// A file descriptor that closes itself.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // A name for the open file (or, with `name`, for an entry of the open directory) that Qt can
    // take whatever bytes the real path holds: a QString cannot carry a name that is not UTF-8.
    QString name(const char* entry = nullptr) const {
        QString n = QStringLiteral("/proc/self/fd/") + QString::number(fd);
        if (entry) n += u'/' + QString::fromLatin1(entry);
        return n;
    }
};

constexpr double kMarginMm = 15;
// A cell is as much higher than wide as the screen's 8 x 12.
constexpr double kCellAspect = double(OemFont::kCellHeight) / OemFont::kCellWidth;

// The rows a line takes: pieces of at most the page's columns, never ending inside a character.
std::vector<std::string_view> rowsOf(std::string_view line, Encoding encoding) {
    std::vector<std::string_view> rows;
    do {
        const std::size_t n = bytesOfColumns(line, encoding, Spooler::kColumns);
        rows.push_back(line.substr(0, n));
        line.remove_prefix(n);
    } while (!line.empty());
    return rows;
}

void prepare(QPrinter& printer, const Spooler::Document& document) {
    printer.setDocName(QString::fromStdString(document.title));
    printer.setCreator(QStringLiteral("Quorvale"));
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

bool draw(QPrinter& printer, const Spooler::Document& document, std::string& why) {
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF cell(double(area.width()) / Spooler::kColumns,
                      double(area.width()) / Spooler::kColumns * kCellAspect);
    const int rows = static_cast<int>(area.height() / cell.height());
    if (rows < 1) {
        why = "the page has no room for a line";
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        why = "the printer could not be opened";
        return false;
    }
    bool first = true;
    for (const Spooler::Part& part : document.parts) {
        // Blank lines at the end of a part would only start an empty page.
        std::size_t used = part.size();
        while (used > 0 && part[used - 1].bytes.empty()) --used;
        if (!first) printer.newPage();
        first = false;
        int row = 0;
        for (std::size_t i = 0; i < used; ++i) {
            for (const std::string_view piece : rowsOf(part[i].bytes, part[i].encoding)) {
                if (row == rows) {
                    printer.newPage();
                    row = 0;
                }
                OemFont::drawLine(painter, QPointF(0, row * cell.height()), cell, piece, part[i].encoding,
                                  Qt::black);
                ++row;
            }
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        why = "the printer did not take the job";
        return false;
    }
    return true;
}

}  // namespace

bool QtSpooler::print(const Document& document, std::string& why) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        why = QPrinterInfo::availablePrinters().isEmpty()
                  ? "no printer is set up (add one in the desktop's printer settings, CUPS)"
                  : "no printer is the default one (choose one in the desktop's printer settings, CUPS)";
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    prepare(printer, document);
    printer.setCopyCount(document.copies);
    if (!draw(printer, document, why)) {
        why = info.printerName().toStdString() + ": " + why;
        return false;
    }
    return true;
}

bool QtSpooler::printToPdf(const Document& document, const std::string& path, std::string& why) {
    // Drawn into a file of its own beside the one named, which takes its place only when whole;
    // the directory is reached through its descriptor, so that its name is kept as bytes.
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string temporary = ".qv-print-" + std::to_string(::getpid()) + ".pdf";
    bool drawn = false;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.name(temporary.c_str()));
        prepare(printer, document);
        drawn = draw(printer, document, why);
    }
    if (drawn && ::renameat(dir.fd, temporary.c_str(), dir.fd, file.c_str()) != 0) {
        why = std::strerror(errno);
        drawn = false;
    }
    if (!drawn) {
        ::unlinkat(dir.fd, temporary.c_str(), 0);
        why = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

bool QtSpooler::spoolRaw(const Job& job, std::string& why) {
    const QString program = QStandardPaths::findExecutable(QString::fromStdString(m_program));
    if (program.isEmpty()) {
        why = m_program + " was not found (is the printing system, CUPS, installed?)";
        return false;
    }
    QStringList args{QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                     QString::fromStdString(job.name)};
    if (job.copies != 1) args << QStringLiteral("-n") << QString::number(job.copies);
    // lp reads the job from its input, opened here by the file's bytes: a path that is not
    // UTF-8 would not survive a QString.
    const Descriptor input(::open(job.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.fd < 0) {
        why = "cannot read " + job.path + ": " + std::strerror(errno);
        return false;
    }
    QProcess lp;
    lp.setProcessChannelMode(QProcess::SeparateChannels);
    lp.setStandardInputFile(input.name());
    lp.start(program, args);
    if (!lp.waitForStarted(10000)) {
        why = m_program + " could not be started: " + lp.errorString().toStdString();
        return false;
    }
    // lp only hands the file to the queue; a server that does not answer in this time is down.
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(1000);
        why = m_program + " did not finish within a minute";
        return false;
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        QString said = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        if (said.isEmpty()) said = QString::fromLocal8Bit(lp.readAllStandardOutput()).trimmed();
        why = said.isEmpty() ? m_program + " ended with status " + std::to_string(lp.exitCode())
                             : said.toStdString();
        return false;
    }
    return true;
}

}  // namespace platform::qt
