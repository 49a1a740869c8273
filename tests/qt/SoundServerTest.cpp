// SPDX-License-Identifier: GPL-3.0-or-later
// The real sound component against a real sound server: a user-mode PulseAudio with a
// null sink, started and stopped by this test program. What reaches the sink is recorded
// from its monitor, in the format of our own sounds, so that a sound that reached the
// server is found in the recording sample for sample.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/CuePlayer.h"
#include "platform/DiskFiles.h"
#include "platform/qt/LoadedSound.h"
#include "platform/qt/QtSound.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "tests/support/AppHarness.h"
#include "tests/support/Packets.h"
#include "tests/support/TempHome.h"
#include "tests/support/Wave.h"

extern char** environ;

namespace {

namespace cue = resources::cue;

pid_t g_server = -1;
pid_t g_recorder = -1;
std::string g_runtime;
std::string g_recording;

bool spawn(pid_t& pid, const char* const argv[], const posix_spawn_file_actions_t* actions = nullptr) {
    return posix_spawnp(&pid, argv[0], actions, nullptr, const_cast<char**>(argv), environ) == 0;
}

bool startServer() {
    char pattern[] = "/tmp/qvpulse-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    g_runtime = pattern;
    chmod(g_runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", g_runtime.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (g_runtime + "/pulse").c_str(), 1);
    unsetenv("PULSE_SERVER");
    // The sink takes our sounds' own format, so that nothing is converted on the way.
    const char* server[] = {"pulseaudio",
                            "--daemonize=no",
                            "--exit-idle-time=-1",
                            "-n",
                            "--load=module-null-sink sink_name=quorvale rate=22050 channels=1 format=s16le",
                            "--load=module-native-protocol-unix",
                            nullptr};
    if (!spawn(g_server, server)) return false;
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        up = std::filesystem::exists(g_runtime + "/pulse/native");
        if (!up) usleep(50000);
    }
    if (!up) return false;
    g_recording = g_runtime + "/heard.raw";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, g_recording.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* recorder[] = {"parec",
                              "--raw",
                              "--format=s16le",
                              "--rate=22050",
                              "--channels=1",
                              "--device=quorvale.monitor",
                              "--latency-msec=10",
                              nullptr};
    const bool spawned = spawn(g_recorder, recorder, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return false;
    // The sink plays silence while nothing else plays: the recording grows once it records.
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::file_size(g_recording) > 0) return true;
        usleep(50000);
    }
    return false;
}

void stopServer() {
    for (pid_t pid : {g_recorder, g_server}) {
        if (pid <= 0) continue;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    if (!g_runtime.empty()) std::filesystem::remove_all(g_runtime, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the sink has played since byte `from` of the recording, as 16-bit samples.
std::string heard(std::size_t from) {
    std::ifstream in(g_recording, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from & ~std::size_t{1}));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t heardSoFar() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(g_recording, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

// The samples without the silence a stream that ran dry leaves in the sink: runs of 16 or
// more zero samples, taken out alike of what is looked for and of the recording.
std::string withoutGaps(const std::string& samples) {
    constexpr std::size_t kRun = 16;
    std::string out;
    out.reserve(samples.size());
    std::size_t zeros = 0;
    for (std::size_t at = 0; at + 1 < samples.size(); at += 2) {
        const bool zero = samples[at] == 0 && samples[at + 1] == 0;
        zeros = zero ? zeros + 1 : 0;
        out.append(samples, at, 2);
        if (zeros == kRun)
            out.resize(out.size() - 2 * kRun);
        else if (zeros > kRun)
            out.resize(out.size() - 2);
    }
    return out;
}

// The samples of one of our own sounds (after the 44 bytes of its header).
std::string samplesOf(std::string_view name) {
    return readFile(std::string(QV_SOUNDS_DIR) + "/" + std::string(name)).substr(44);
}

// Whether these samples, sample for sample and in order, were played since `from`: all but
// the first tenth, where the server's start of a stream may leave a few samples out of the
// recording. A moment where a busy machine let the stream run dry shows as silence between
// them, which does not count.
bool heardSince(std::size_t from, const std::string& samples) {
    const std::string piece = withoutGaps(samples.substr(samples.size() / 10 & ~std::size_t{1}));
    const std::string all = withoutGaps(heard(from));
    for (std::size_t at = all.find(piece); at != std::string::npos; at = all.find(piece, at + 1)) {
        if (at % 2 == 0) return true;
    }
    return false;
}

// A loaded machine can hold a stream back for seconds; only a cue that never comes should fail.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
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
    const std::string tone = testing_support::toneWave(200, 22050);
    home.write("beep.wav", tone);
    platform::qt::QtSound sound;
    platform::DiskFiles files;
    platform::CuePlayer cues(sound, files);
    cues.setHome(home.path());
    Listener listener;
    listener.player = &cues;
    const std::size_t from = heardSoFar();
    cues.play("beep.wav", &listener);
    const int device = cues.openDevice();
    ASSERT_NE(device, 0);
    bool played = false;
    EXPECT_TRUE(waitUntil([&] {
        played = played || sound.isPlaying(device);
        return listener.ended != 0;
    })) << "the end of playback is told within 5 s";
    EXPECT_TRUE(played);
    EXPECT_EQ(listener.ended, device);
    EXPECT_EQ(cues.openDevice(), 0);
    EXPECT_TRUE(waitUntil([&] { return heardSince(from, tone.substr(44)); }))
        << "the sound reached the server";
}

// The program's own service loads the sound module at its first file and plays through it.
TEST(SoundServer, TheLoadedModulePlaysToTheServer) {
    if (!g_started) GTEST_SKIP() << "no PulseAudio server could be started here";
    testing_support::TempHome home;
    const std::string tone = testing_support::toneWave(200, 22050);
    home.write("beep.wav", tone);
    platform::qt::LoadedSound sound;
    EXPECT_FALSE(sound.loaded()) << "nothing is loaded before a sound is wanted";
    platform::DiskFiles files;
    platform::CuePlayer cues(sound, files);
    cues.setHome(home.path());
    Listener listener;
    listener.player = &cues;
    const std::size_t from = heardSoFar();
    cues.play("beep.wav", &listener);
    ASSERT_TRUE(sound.loaded()) << platform::qt::LoadedSound::modulePath();
    const int device = cues.openDevice();
    ASSERT_NE(device, 0);
    EXPECT_TRUE(waitUntil([&] { return listener.ended != 0; })) << "the end of playback is told within 5 s";
    EXPECT_EQ(listener.ended, device);
    EXPECT_TRUE(waitUntil([&] { return heardSince(from, tone.substr(44)); }))
        << "the sound reached the server";
}

// What the server says of its playback streams, as pactl lists them.
std::string sinkInputs() {
    std::string out;
    FILE* p = ::popen("pactl list sink-inputs 2>/dev/null", "r");
    if (!p) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
    return out;
}

// The desktop's volume and mute of system sounds reach a stream by its role, and its mixer shows
// whose it is by the client's name: a cue is an event of Quorvale's.
TEST(SoundServer, ACueStreamIsAnEventOfQuorvales) {
    if (!g_started) GTEST_SKIP() << "no PulseAudio server could be started here";
    testing_support::TempHome home;
    home.write("beep.wav", testing_support::toneWave(1500, 22050));
    platform::qt::LoadedSound sound;
    const int device = sound.open(home / "beep.wav");
    ASSERT_NE(device, 0) << platform::qt::LoadedSound::modulePath();
    ASSERT_TRUE(sound.play(device, nullptr));
    // The stream stays until the device is closed, also once the cue has played.
    std::string streams;
    EXPECT_TRUE(waitUntil([&] {
        streams = sinkInputs();
        return streams.find("Sink Input #") != std::string::npos;
    })) << "no stream reached the server";
    EXPECT_NE(streams.find("application.name = \"Quorvale\""), std::string::npos) << streams;
    EXPECT_NE(streams.find("media.role = \"event\""), std::string::npos) << streams;
    EXPECT_NE(streams.find("application.icon_name = \"org.quorvale.Quorvale\""), std::string::npos)
        << streams;
    sound.stop(device);
    sound.close(device);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A program too busy to feed the stream for a moment lets it run dry: the cue goes on
// afterwards and plays to its end, and only then is its end told.
TEST(SoundServer, ACueThatRanDryWhileTheProgramWasBusyPlaysToItsEnd) {
    if (!g_started) GTEST_SKIP() << "no PulseAudio server could be started here";
    testing_support::TempHome home;
    const std::string tone = testing_support::toneWave(1500, 22050);
    home.write("beep.wav", tone);
    platform::qt::QtSound sound;
    platform::DiskFiles files;
    platform::CuePlayer cues(sound, files);
    cues.setHome(home.path());
    Listener listener;
    listener.player = &cues;
    const std::size_t from = heardSoFar();
    cues.play("beep.wav", &listener);
    const int device = cues.openDevice();
    ASSERT_NE(device, 0);
    ASSERT_TRUE(waitUntil([&] { return sound.isPlaying(device); }));
    // Busy, with no events handled, for longer than the stream holds.
    usleep(900000);
    EXPECT_TRUE(waitUntil([&] { return listener.ended != 0; })) << "its end is told";
    EXPECT_TRUE(heardSince(from, tone.substr(44)))
        << "the whole cue reached the server before its end was told";
}

// Each file the build made plays through the server, as it is, for a home that has none.
TEST(SoundServer, EachOfQuorvalesOwnSoundsReachesTheServerAsItIs) {
    if (!g_started) GTEST_SKIP() << "no PulseAudio server could be started here";
    testing_support::TempHome home;
    platform::qt::QtSound sound;
    platform::DiskFiles files;
    platform::CuePlayer cues(sound, files);
    cues.setHome(home.path());
    cues.setOwnSounds(QV_SOUNDS_DIR);
    Listener listener;
    listener.player = &cues;
    for (std::string_view name : cue::kAllFiles) {
        SCOPED_TRACE(std::string(name));
        const std::size_t from = heardSoFar();
        listener.ended = 0;
        cues.play(name, &listener);
        ASSERT_NE(cues.openDevice(), 0);
        EXPECT_TRUE(waitUntil([&] { return listener.ended != 0; })) << "its end is told";
        EXPECT_TRUE(waitUntil([&, samples = samplesOf(name)] { return heardSince(from, samples); }))
            << "it reached the server";
    }
}

// The main window's own cues, as a user with no wave files of his own hears them.
TEST(SoundServer, TheWindowsCuesReachTheServerFromAHomeWithoutCueFiles) {
    if (!g_started) GTEST_SKIP() << "no PulseAudio server could be started here";
    platform::qt::QtSound sound;
    testing_support::AppHarness h;
    h.realSound = &sound;
    testing_support::Msg first;
    testing_support::Msg second;
    second.subject = "Second";
    second.number = "2";
    h.home.write("WORK/CONTROL.DAT", testing_support::controlFile("JOHN DOE", {{"0", "Main"}}));
    h.home.write("WORK/MESSAGES.DAT", testing_support::messageFile({first, second}));
    h.home.write("qv.tag", "A tagline of the tests\r\n");
    h.ui.byDefault("PARUSE", platform::test::ScriptedUi::press(platform::Dialog::kOk));
    const std::string hum = samplesOf(cue::kPacketInfo);
    const std::string cuckoo = samplesOf(cue::kEndOfList);

    std::size_t from = heardSoFar();
    bool humWhileOpen = false;
    h.ui.onDialog("INFO", [&](platform::Dialog& d) {
        humWhileOpen = waitUntil([&] { return heardSince(from, hum); });
        d.clicked(platform::Dialog::kOk);
    });
    h.window().setOwnSounds(QV_SOUNDS_DIR);
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(humWhileOpen) << "hum.wav while the packet information box is open";
    for (std::string_view name : cue::kAllFiles) EXPECT_FALSE(h.home.exists(name)) << name;

    // No message is to the user, so Next goes through all of them; at the last, the end cue.
    h.host->command(resources::ctl::kNext);
    ASSERT_EQ(h.window().run().place.position(), 2);
    from = heardSoFar();
    h.host->command(resources::ctl::kNext);
    EXPECT_TRUE(waitUntil([&] { return heardSince(from, cuckoo); })) << "bigcukoo.wav at the end of the list";
    EXPECT_FALSE(heardSince(from, hum));
}

namespace {
// Its storage outlives it: a call after its end shows as the flag, or as a call of the pure
// base left behind, which aborts.
bool g_gone = false;
bool g_calledWhenGone = false;
struct Gone final : platform::SoundListener {
    ~Gone() override { g_gone = true; }
    void soundEnded(int) override { g_calledWhenGone = g_calledWhenGone || g_gone; }
};
}  // namespace

// A dialog that closed while its cue played is not called when the cue ends.
TEST(SoundServer, TheEndOfACueWhoseListenerIsGoneCallsNoOne) {
    if (!g_started) GTEST_SKIP() << "no PulseAudio server could be started here";
    testing_support::TempHome home;
    home.write("beep.wav", testing_support::toneWave(200));
    platform::qt::QtSound sound;
    platform::DiskFiles files;
    platform::CuePlayer cues(sound, files);
    cues.setHome(home.path());
    alignas(Gone) unsigned char storage[sizeof(Gone)];
    auto* dialog = new (storage) Gone;
    cues.play("beep.wav", dialog);
    const int device = cues.openDevice();
    ASSERT_NE(device, 0);
    dialog->~Gone();
    // Until the cue has played to its end, and a moment for the end to be told.
    QElapsedTimer clock;
    clock.start();
    bool played = false;
    while (!(played && !sound.isPlaying(device)) && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        played = played || sound.isPlaying(device);
    }
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(played) << "the cue played";
    EXPECT_FALSE(g_calledWhenGone) << "and its end was told to no one";
    cues.closeDevice();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // As the program does before its first thread.
    platform::qt::LoadedSound::nameStreams();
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
