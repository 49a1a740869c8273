// The real sound component against a real sound server: a user-mode PulseAudio with a
// null sink, started and stopped by this test program.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "platform/CuePlayer.h"
#include "platform/DiskFiles.h"
#include "platform/qt/QtServices.h"
#include "tests/support/TempHome.h"
#include "tests/support/Wave.h"

extern char** environ;

namespace {

pid_t g_server = -1;
std::string g_runtime;

bool startServer() {
    char pattern[] = "/tmp/qvpulse-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    g_runtime = pattern;
    chmod(g_runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", g_runtime.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (g_runtime + "/pulse").c_str(), 1);
    unsetenv("PULSE_SERVER");
    const char* argv[] = {"pulseaudio", "--daemonize=no",          "--exit-idle-time=-1",
                          "-n",         "--load=module-null-sink", "--load=module-native-protocol-unix",
                          nullptr};
    if (posix_spawnp(&g_server, "pulseaudio", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(g_runtime + "/pulse/native")) return true;
        usleep(50000);
    }
    return false;
}

void stopServer() {
    if (g_server > 0) {
        kill(g_server, SIGTERM);
        waitpid(g_server, nullptr, 0);
    }
    std::error_code ec;
    if (!g_runtime.empty()) std::filesystem::remove_all(g_runtime, ec);
}

struct Listener final : platform::SoundListener {
    void soundEnded(int device) override {
        ended = device;
        if (player) player->ended(device);
    }
    platform::CuePlayer* player = nullptr;
    int ended = 0;
};

bool g_started = false;

}  // namespace

TEST(SoundServer, TheEndNotificationArrivesAndClosesTheDevice) {
    if (!g_started) GTEST_SKIP() << "no PulseAudio server could be started here";
    testing_support::TempHome home;
    home.write("beep.wav", testing_support::toneWave(200));
    platform::qt::QtSound sound;
    platform::DiskFiles files;
    platform::CuePlayer cues(sound, files);
    cues.setHome(home.path());
    Listener listener;
    listener.player = &cues;
    cues.play("beep.wav", &listener);
    const int device = cues.openDevice();
    ASSERT_NE(device, 0);
    QElapsedTimer clock;
    clock.start();
    bool played = false;
    while (listener.ended == 0 && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        played = played || sound.isPlaying(device);
    }
    EXPECT_TRUE(played) << "the sound reached the server";
    EXPECT_EQ(listener.ended, device) << "the end of playback is told within 5 s";
    EXPECT_EQ(cues.openDevice(), 0);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_started = startServer();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    stopServer();
    return result;
}
