// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through Qt's print support into a real print server: a cupsd of the test's own, on a
// private socket and configuration, whose one queue filters what it gets, as an ordinary queue
// does, and writes each job to a file; and printing into PDF files. What was printed is read
// back with pdftotext.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/qt/QtSpooler.h"
#include "resources/Ids.h"
#include "resources/templates/Platform.h"
#include "resources/templates/Reader.h"
#include "tests/support/PacketHome.h"
#include "tests/support/QtApp.h"

// Each test runs against a cupsd started by the fixture's PrivateCups member, which also sets
// CUPS_SERVER so that lp and lpstat talk to its socket. QtSpooler submits a file, the capture
// filter puts a title line before it, and the result lands in out/job. There printed() waits until
// the file is long enough and the queue is empty, then hands the bytes back for an exact
// comparison. The environment variable is shared by the whole process, so a test that changes it
// has to put it back.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Encoding;
using platform::Spooler;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";

// The temporary stream closes at the end of its statement, so the text is written before the mode
// is set.
void writeFile(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The output of a program run with these arguments (no shell); empty when it fails.
std::string run(const std::vector<std::string>& argv) {
    int pipes[2];
    if (pipe(pipes) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipes[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(pipes[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipes[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return out;
}

// The text of a PDF's pages (from `first` to `last`, 0: all), laid out as on the page.
std::string pdfText(const fs::path& pdf, int first = 0, int last = 0) {
    std::vector<std::string> argv{"pdftotext", "-layout", "-enc", "UTF-8"};
    if (first > 0) argv.insert(argv.end(), {"-f", std::to_string(first), "-l", std::to_string(last)});
    argv.insert(argv.end(), {pdf.string(), "-"});
    return run(argv);
}

// Runs of blanks as one: pdftotext guesses the width of the blanks that are not drawn.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    }
    return out;
}

int pdfPages(const fs::path& pdf) {
    const std::string info = run({"pdfinfo", pdf.string()});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The queue "capture" takes plain text and PDF through a filter, as a printer of today does:
// the filter writes a line with the copies it was asked for, then the job's bytes unchanged. A
// raw job skips the filter. Its backend writes the job's title and copies on a first line,
// then what it got, into a file.
class PrivateCups {
  public:
    PrivateCups() {
        char pattern[] = "/tmp/qvcups.XXXXXX";  // short: a socket path has little room
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        m_dir = pattern;
        // cupsd runs its filters as the unprivileged lp user when it runs as root.
        fs::permissions(m_dir, fs::perms(0755));
        for (const char* d : {"conf", "conf/ppd", "spool", "cache", "state", "log", "bin/filter",
                              "bin/daemon", "bin/backend"})
            fs::create_directories(m_dir / d);
        fs::create_directories(m_dir / "out");
        fs::permissions(m_dir / "out", fs::perms(0777));
        fs::create_symlink(kCupsExec, m_dir / "bin/daemon/cups-exec");
        writeFile(m_dir / "bin/filter/capture",
                  "#!/bin/sh\nprintf 'filtered copies=%s\\n' \"$4\"\nexec cat ${6:+\"$6\"}\n",
                  fs::perms(0755));
        const std::string d = m_dir.string();
        writeFile(m_dir / "bin/backend/capture",
                  "#!/bin/sh\nout=" + d +
                      "/out/job\n{ printf 'title=%s copies=%s\\n' \"$3\" \"$4\"; cat ${6:+\"$6\"}; } "
                      ">\"$out.tmp\"\n"
                      "exec mv \"$out.tmp\" \"$out\"\n",
                  fs::perms(0755));
        writeFile(m_dir / "conf/cupsd.conf", "Listen " + socket() +
                                                 "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                                 "DefaultAuthType None\n<Location />\nOrder allow,deny\n"
                                                 "Allow all\n</Location>\n");
        writeFile(m_dir / "conf/cups-files.conf",
                  "ServerRoot " + d + "/conf\nServerBin " + d + "/bin\nRequestRoot " + d +
                      "/spool\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nTempDir " + d +
                      "/spool\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                      "/log/access_log\nPageLog " + d + "/log/page_log\nPrintcap " + d + "/printcap\n");
        writeFile(m_dir / "conf/printers.conf",
                  "<DefaultPrinter capture>\nDeviceURI capture:/job\nState Idle\nAccepting "
                  "Yes\n</DefaultPrinter>\n");
        writeFile(m_dir / "conf/ppd/capture.ppd",
                  "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                  "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"CAPTURE.PPD\"\n"
                  "*Manufacturer: \"Test\"\n*Product: \"(Capture)\"\n*ModelName: \"Capture\"\n"
                  "*ShortNickName: \"Capture\"\n*NickName: \"Capture\"\n*PSVersion: \"(3010.000) 0\"\n"
                  "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
                  "*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n"
                  "*cupsFilter: \"text/plain 0 capture\"\n"
                  "*cupsFilter: \"application/pdf 0 capture\"\n"
                  "*cupsFilter: \"application/octet-stream 0 capture\"\n"
                  "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"\"\n"
                  "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n"
                  "*ImageableArea A4: \"0 0 595 842\"\n*DefaultPaperDimension: A4\n"
                  "*PaperDimension A4: \"595 842\"\n");
        const std::string conf = d + "/conf/cupsd.conf";
        const std::string files = d + "/conf/cups-files.conf";
        const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (d + "/log/stdout").c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned =
            posix_spawn(&m_pid, kCupsd, &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) throw std::runtime_error("cupsd could not be started");
        for (int i = 0; i < 100 && !fs::exists(socket()); ++i) std::this_thread::sleep_for(50ms);
        // Before the first use of the print system in this process, which keeps the server it found.
        setenv("CUPS_SERVER", socket().c_str(), 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
    }
    ~PrivateCups() {
        unsetenv("CUPS_SERVER");
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string socket() const { return (m_dir / "cups.sock").string(); }
    // The next job is the one read, not one before it.
    void forgetJobs() const {
        std::error_code ec;
        fs::remove(m_dir / "out/job", ec);
    }
    bool running() const {
        return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0 && fs::exists(socket());
    }
    // The last job as the queue's device received it, once the queue is done with it.
    std::string printed(std::size_t atLeast) const {
        const fs::path job = m_dir / "out/job";
        for (int i = 0; i < 400; ++i) {
            std::error_code ec;
            if (fs::exists(job) && fs::file_size(job, ec) >= atLeast && !busy()) break;
            std::this_thread::sleep_for(50ms);
        }
        return readFile(job);
    }
    // The same when it is a PDF: the lines before it, and the PDF written to `pdf`.
    std::string printedPdf(const fs::path& pdf) const {
        const std::string job = printed(1000);
        const std::size_t at = job.find("%PDF");
        if (at == std::string::npos) return job;
        writeFile(pdf, job.substr(at));
        return job.substr(0, at);
    }
    std::string log() const { return readFile(m_dir / "log/error_log") + readFile(m_dir / "log/stdout"); }

  private:
    bool busy() const {
        // lpstat lists the jobs not yet completed: nothing when the queue is done.
        return !run({"lpstat", "-o"}).empty();
    }

    fs::path m_dir;
    pid_t m_pid = 0;
};

// The server is the process's: the print system keeps the first server it talked to.
PrivateCups& cups() {
    static PrivateCups* server = new PrivateCups;
    return *server;
}

bool havePoppler() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
           !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

struct Printing : ::testing::Test {
    Printing() { testing_support::qtApp(); }
    void SetUp() override {
        ASSERT_TRUE(havePoppler())
            << "pdftotext and pdfinfo are missing: scripts/deps installs poppler-utils";
    }
    testing_support::TempHome out;
    platform::qt::QtSpooler spooler;
};

struct ThroughCups : Printing {
    void SetUp() override {
        Printing::SetUp();
        ASSERT_TRUE(fs::exists(kCupsd) && fs::exists(kCupsExec) &&
                    !QStandardPaths::findExecutable("lp").isEmpty())
            << "the print server and lp are missing: scripts/deps installs cups-daemon and cups-client";
        ASSERT_TRUE(cups().running()) << cups().log();
        cups().forgetJobs();
    }
};

const std::string kBox = "\xC9\xCD\xCD\xBB";  // ╔══╗ in CP437
const std::string kBoxUtf8 = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97";

// A harness printing through the real spooler, with an inbox of these messages open.
struct PrintingApp {
    PrintingApp(platform::Spooler& spooler, const std::vector<testing_support::Msg>& messages) {
        h.realSpooler = &spooler;
        testing_support::readyForPackets(h);
        testing_support::openInbox(h, messages, "JOHN DOE", {{"0", "Main"}});
    }
    void print(int command, std::function<void(platform::Dialog&)> set = {}) {
        h.ui.onDialog("PRINT", [set](platform::Dialog& d) {
            if (set) set(d);
            d.clicked(resources::kIdOk);
        });
        h.host->command(command);
    }
    testing_support::AppHarness h;
};

testing_support::Msg message(const std::string& subject, std::vector<std::string> lines) {
    testing_support::Msg m;
    m.to = "JOHN DOE";
    m.subject = subject;
    m.lines = std::move(lines);
    return m;
}

}  // namespace

TEST_F(ThroughCups, PrintBufferDrawsThePcCharactersForAFilteringQueue) {
    PrintingApp app(spooler, {message("Boxes", {"A message to print,", kBox + " in CP437"})});
    app.print(resources::cmd::kPrintBuffer, [](platform::Dialog& d) {
        d.clicked(resources::kPrintHeader);
        d.edited(resources::kPrintCopies, "2");
    });
    EXPECT_TRUE(app.h.ui.boxes().empty()) << app.h.ui.boxTexts().front() << "\n" << cups().log();
    const fs::path pdf = out / "job.pdf";
    EXPECT_EQ(cups().printedPdf(pdf), "title=Quorvale copies=2\nfiltered copies=2\n")
        << "the queue's filter got the job";
    const std::string text = squeezed(pdfText(pdf));
    EXPECT_NE(text.find(kBoxUtf8 + " in CP437"), std::string::npos) << text;
    EXPECT_NE(text.find("A message to print,"), std::string::npos) << text;
    EXPECT_NE(text.find("Subj: Boxes"), std::string::npos) << text;
    EXPECT_NE(text.find("To: JOHN DOE"), std::string::npos) << text;
    EXPECT_NE(app.h.home.read("temp.txt").find(kBox + " in CP437\r\n"), std::string::npos)
        << "temp.txt is written as before";
}

TEST_F(ThroughCups, ARawQueueGetsTempTxtAsItIs) {
    PrintingApp app(spooler, {message("Boxes", {kBox + " raw"})});
    app.h.home.write("qv.sys", "print-raw=on\n");
    app.print(resources::cmd::kPrintBuffer,
              [](platform::Dialog& d) { d.edited(resources::kPrintCopies, "3"); });
    EXPECT_TRUE(app.h.ui.boxes().empty()) << app.h.ui.boxTexts().front() << "\n" << cups().log();
    const std::string temp = app.h.home.read("temp.txt");
    EXPECT_EQ(temp, kBox + " raw\r\n\r\n");
    EXPECT_EQ(cups().printed(temp.size()), "title=Quorvale copies=3\n" + temp)
        << "unfiltered: the printer gets the PC's bytes";
}

TEST_F(ThroughCups, FailuresComeBackWithTheirReason) {
    std::string why;
    EXPECT_FALSE(spooler.spoolRaw({out / "missing.txt", "Quorvale", 1}, why));
    EXPECT_EQ(why, "cannot read " + (out / "missing.txt") + ": No such file or directory");
    out.write("temp.txt", "x\r\n");
    platform::qt::QtSpooler absent("no-such-lp-program");
    EXPECT_FALSE(absent.spoolRaw({out / "temp.txt", "Quorvale", 1}, why));
    EXPECT_EQ(why, "no-such-lp-program was not found (is the printing system, CUPS, installed?)");
    platform::qt::QtSpooler silent("false");
    EXPECT_FALSE(silent.spoolRaw({out / "temp.txt", "Quorvale", 1}, why));
    EXPECT_EQ(why, "false ended with status 1");
    // lp of its own (not this process's print system) against a server that is not there.
    setenv("CUPS_SERVER", (out / "no-server.sock").c_str(), 1);
    EXPECT_FALSE(spooler.spoolRaw({out / "temp.txt", "Quorvale", 1}, why));
    EXPECT_FALSE(why.empty());
    setenv("CUPS_SERVER", cups().socket().c_str(), 1);
}

TEST_F(Printing, EachMessageBeginsAPageAndALongOneGoesOnToTheNext) {
    std::vector<std::string> many;
    for (int i = 1; i <= 120; ++i) many.push_back("line " + std::to_string(i));
    PrintingApp app(spooler, {message("FIRST", {"first message"}), message("SECOND", many),
                              message("THIRD", {"third message", kBox})});
    app.h.ui.byDefault("FILESAVE", [this](platform::Dialog& d) {
        d.edited(resources::kFileName, out / "all");
        d.clicked(resources::kIdOk);
    });
    app.print(resources::cmd::kPrintToPdf, [](platform::Dialog& d) {
        EXPECT_FALSE(d.control(resources::kPrintCopies).enabled()) << "a file has no copies";
        d.clicked(resources::kPrintAll);
        d.clicked(resources::kPrintHeader);
    });
    EXPECT_TRUE(app.h.ui.boxes().empty()) << app.h.ui.boxTexts().front();
    const fs::path pdf = out / "all.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "the name gets .pdf";
    EXPECT_FALSE(app.h.home.exists("temp.txt")) << "Print Buffer's file is not written for a PDF";
    ASSERT_EQ(pdfPages(pdf), 4) << "one page each, and a second for the 120 lines of the second";
    EXPECT_NE(pdfText(pdf, 1, 1).find("first message"), std::string::npos);
    const std::string second = squeezed(pdfText(pdf, 2, 2));
    EXPECT_NE(second.find("Subj: SECOND"), std::string::npos) << second;
    EXPECT_NE(second.find("Num: 1 2 of 3"), std::string::npos) << second;
    EXPECT_EQ(second.find("line 120"), std::string::npos);
    const std::string next = pdfText(pdf, 3, 3);
    EXPECT_NE(next.find("line 120"), std::string::npos) << next;
    EXPECT_EQ(next.find("Subj:"), std::string::npos) << "the header is not repeated";
    const std::string third = pdfText(pdf, 4, 4);
    EXPECT_NE(third.find("third message"), std::string::npos) << third;
    EXPECT_NE(third.find(kBoxUtf8), std::string::npos) << third;
}

TEST_F(Printing, EightyColumnsFitARowAndMoreGoOnInTheNextInEitherCharacterSet) {
    const std::string eighty = std::string(79, 'x') + "|";
    Spooler::Document document{"Quorvale", 1, {}};
    // "Grüße, ł" in UTF-8: the fallback font draws what the PC font has not.
    const std::string utf8 =
        "Gr\xC3\xBC\xC3\x9F"
        "e, \xC5\x82";
    document.parts.push_back({{eighty, Encoding::Cp437},
                              {eighty + "next", Encoding::Cp437},
                              {utf8, Encoding::Utf8},
                              {std::string(79, 'u') + "\xC3\xBC\xC3\xBC", Encoding::Utf8}});
    std::string why;
    ASSERT_TRUE(spooler.printToPdf(document, out / "wide.pdf", why)) << why;
    const std::string text = pdfText(out / "wide.pdf");
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        const std::size_t start = row.find_first_not_of(' ');
        if (start != std::string::npos) rows.push_back(row.substr(start));
    }
    ASSERT_GE(rows.size(), 6u) << text;
    EXPECT_EQ(rows[0], eighty);
    EXPECT_EQ(rows[1], eighty);
    EXPECT_EQ(rows[2], "next");
    EXPECT_EQ(rows[3], utf8);
    EXPECT_EQ(rows[4], std::string(79, 'u') + "\xC3\xBC") << "80 characters, not bytes";
    EXPECT_EQ(rows[5], "\xC3\xBC");
}

TEST_F(Printing, APdfThatCannotBeWrittenSaysWhy) {
    Spooler::Document document{"Quorvale", 1, {{{"text", Encoding::Cp437}}}};
    std::string why;
    EXPECT_FALSE(spooler.printToPdf(document, out / "no-such-dir/x.pdf", why));
    EXPECT_NE(why.find("no-such-dir/x.pdf"), std::string::npos) << why;
}

// A home whose name is Latin-1 ("Jürgen", 0xFC), which no QString carries: the PDF lands under its
// own name, whole, and a raw job is read from such a directory byte for byte.
TEST_F(ThroughCups, NamesThatAreNotUtf8AreWrittenAndReadByTheirBytes) {
    const std::string latin = "J\xfcrgen";
    out.makeDir(latin);
    Spooler::Document document{"Quorvale", 1, {{{kBox + " in a Latin-1 home", Encoding::Cp437}}}};
    std::string why;
    ASSERT_TRUE(spooler.printToPdf(document, out / (latin + "/M\xfcller.pdf"), why)) << why;
    EXPECT_NE(squeezed(pdfText(out / (latin + "/M\xfcller.pdf"))).find(kBoxUtf8 + " in a Latin-1 home"),
              std::string::npos);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(out / latin)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"M\xfcller.pdf"}) << "no temporary file is left behind";

    const std::string temp = kBox + " raw from J\xfcrgen\r\n";
    out.write(latin + "/temp.txt", temp);
    ASSERT_TRUE(spooler.spoolRaw({out / (latin + "/temp.txt"), "Quorvale", 1}, why)) << why << cups().log();
    EXPECT_EQ(cups().printed(temp.size()), "title=Quorvale copies=1\n" + temp);
}
