// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through lp into a real print server: a cupsd of the test's own, on a private socket and
// configuration, whose one queue writes each job to a file.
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

#include "platform/qt/QtServices.h"
#include "resources/Ids.h"
#include "resources/templates/Reader.h"
#include "tests/support/PacketHome.h"
#include "tests/support/QtApp.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";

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

// The queue "capture" hands each job to a filter that writes the job's title and copies on a
// first line, then the job's bytes unchanged, into the file device's file.
class PrivateCups {
  public:
    PrivateCups() {
        char pattern[] = "/tmp/qvcups.XXXXXX";  // short: a socket path has little room
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        m_dir = pattern;
        // cupsd runs its filters as the unprivileged lp user when it runs as root.
        fs::permissions(m_dir, fs::perms(0755));
        for (const char* d :
             {"conf", "conf/ppd", "spool", "cache", "state", "log", "bin/filter", "bin/daemon"})
            fs::create_directories(m_dir / d);
        fs::create_directories(m_dir / "out");
        fs::permissions(m_dir / "out", fs::perms(0777));
        fs::create_symlink(kCupsExec, m_dir / "bin/daemon/cups-exec");
        writeFile(m_dir / "bin/filter/capture",
                  "#!/bin/sh\nprintf 'title=%s copies=%s\\n' \"$3\" \"$4\"\nexec cat ${6:+\"$6\"}\n",
                  fs::perms(0755));
        const std::string d = m_dir.string();
        writeFile(m_dir / "conf/cupsd.conf", "Listen " + socket() +
                                                 "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                                 "DefaultAuthType None\n<Location />\nOrder allow,deny\n"
                                                 "Allow all\n</Location>\n");
        writeFile(m_dir / "conf/cups-files.conf",
                  "FileDevice Yes\nServerRoot " + d + "/conf\nServerBin " + d + "/bin\nRequestRoot " + d +
                      "/spool\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nTempDir " + d +
                      "/spool\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                      "/log/access_log\nPageLog " + d + "/log/page_log\n");
        writeFile(m_dir / "conf/printers.conf",
                  "<DefaultPrinter capture>\nDeviceURI file://" + d +
                      "/out/job\nState Idle\nAccepting Yes\n</DefaultPrinter>\n");
        writeFile(m_dir / "conf/ppd/capture.ppd",
                  "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                  "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"CAPTURE.PPD\"\n"
                  "*Manufacturer: \"Test\"\n*Product: \"(Capture)\"\n*ModelName: \"Capture\"\n"
                  "*ShortNickName: \"Capture\"\n*NickName: \"Capture\"\n*PSVersion: \"(3010.000) 0\"\n"
                  "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
                  "*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n"
                  "*cupsFilter: \"text/plain 0 capture\"\n"
                  "*cupsFilter: \"application/octet-stream 0 capture\"\n"
                  "*OpenUI *PageSize: PickOne\n*DefaultPageSize: Letter\n*PageSize Letter: \"\"\n"
                  "*CloseUI: *PageSize\n*DefaultImageableArea: Letter\n"
                  "*ImageableArea Letter: \"0 0 612 792\"\n*DefaultPaperDimension: Letter\n"
                  "*PaperDimension Letter: \"612 792\"\n");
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
        setenv("CUPS_SERVER", socket().c_str(), 1);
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
    bool running() const {
        return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0 && fs::exists(socket());
    }
    // The job as the queue's device received it, once the queue is done with it.
    std::string printed(std::size_t atLeast) const {
        const fs::path job = m_dir / "out/job";
        for (int i = 0; i < 200; ++i) {
            std::error_code ec;
            if (fs::exists(job) && fs::file_size(job, ec) >= atLeast && !busy()) break;
            std::this_thread::sleep_for(50ms);
        }
        return readFile(job);
    }
    std::string log() const { return readFile(m_dir / "log/error_log") + readFile(m_dir / "log/stdout"); }

  private:
    bool busy() const {
        // lpstat lists the jobs not yet completed: nothing when the queue is done.
        FILE* p = popen("lpstat -o 2>/dev/null", "r");
        if (!p) return false;
        char buffer[256];
        const bool any = fgets(buffer, sizeof buffer, p) != nullptr;
        pclose(p);
        return any;
    }

    fs::path m_dir;
    pid_t m_pid = 0;
};

struct Spooler : ::testing::Test {
    Spooler() { testing_support::qtApp(); }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kCupsd) && fs::exists(kCupsExec) &&
                    !QStandardPaths::findExecutable("lp").isEmpty())
            << "the print server and lp are missing: scripts/deps installs cups-daemon and cups-client";
        ASSERT_TRUE(cups.running()) << cups.log();
    }
    PrivateCups cups;
    platform::qt::QtSpooler spooler;
};

}  // namespace

TEST_F(Spooler, TheJobReachesTheQueueWithItsNameCopiesAndBytes) {
    testing_support::TempHome home;
    const std::string text = "Hello\r\n\xC9\xCD\xBB box \xE3\r\n";
    home.write("temp.txt", text);
    std::string why;
    ASSERT_TRUE(spooler.spool({home / "temp.txt", "Quorvale", 2}, why)) << why << "\n" << cups.log();
    EXPECT_EQ(cups.printed(text.size()), "title=Quorvale copies=2\n" + text);
}

TEST_F(Spooler, PrintBufferPrintsTheMessageAreaThroughTheServer) {
    testing_support::AppHarness h;
    h.realSpooler = &spooler;
    testing_support::readyForPackets(h);
    testing_support::Msg m;
    m.lines = {"A message to print,", "\xC9\xCD\xCD\xBB in CP437"};
    testing_support::openInbox(h, {m}, "JOHN DOE", {{"0", "Main"}});
    h.ui.onDialog("PRINT", platform::test::ScriptedUi::press(resources::kIdOk));
    h.host->command(resources::cmd::kPrintBuffer);
    EXPECT_TRUE(h.ui.boxes().empty()) << h.ui.boxTexts().front();
    const std::string area = h.host->edit().text() + "\r\n";
    EXPECT_EQ(cups.printed(area.size()), "title=Quorvale copies=1\n" + area);
    EXPECT_NE(area.find("A message to print,\r\n\xC9\xCD\xCD\xBB in CP437\r\n"), std::string::npos);
}

TEST_F(Spooler, FailuresComeBackWithTheirReason) {
    testing_support::TempHome home;
    std::string why;
    EXPECT_FALSE(spooler.spool({home / "missing.txt", "Quorvale", 1}, why));
    EXPECT_NE(why.find("lp"), std::string::npos) << why;
    home.write("temp.txt", "x\r\n");
    // No destination at all.
    setenv("CUPS_SERVER", (home / "no-server.sock").c_str(), 1);
    EXPECT_FALSE(spooler.spool({home / "temp.txt", "Quorvale", 1}, why));
    EXPECT_FALSE(why.empty());
    setenv("CUPS_SERVER", cups.socket().c_str(), 1);
    platform::qt::QtSpooler absent("no-such-lp-program");
    EXPECT_FALSE(absent.spool({home / "temp.txt", "Quorvale", 1}, why));
    EXPECT_EQ(why, "no-such-lp-program was not found (is the printing system, CUPS, installed?)");
    platform::qt::QtSpooler silent("false");
    EXPECT_FALSE(silent.spool({home / "temp.txt", "Quorvale", 1}, why));
    EXPECT_EQ(why, "false ended with status 1");
}
