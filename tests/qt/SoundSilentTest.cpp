// SPDX-License-Identifier: GPL-3.0-or-later
// With no sound server at all, cues change nothing: nothing hangs and nothing is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "platform/CuePlayer.h"
#include "platform/DiskFiles.h"
#include "platform/qt/LoadedSound.h"
#include "platform/qt/QtSound.h"
#include "tests/support/TempHome.h"
#include "tests/support/Wave.h"

namespace {
// The PulseAudio variables are turned toward an empty temporary directory before QApplication
// exists. One test then plays a present file, a missing one and the present one again through the
// real QtSound, keeps the event loop turning for a second, and finally closes the device by hand.
struct Listener final : platform::SoundListener {
    void soundEnded(int device) override { ended.push_back(device); }
    std::vector<int> ended;
};
}  // namespace

TEST(SoundWithoutServer, CuesReturnAtOnceAndShowNothing) {
    testing_support::TempHome home;
    home.write("beep.wav", testing_support::toneWave(200));
    platform::qt::QtSound sound;
    platform::DiskFiles files;
    platform::CuePlayer cues(sound, files);
    cues.setHome(home.path());
    Listener listener;
    cues.play("beep.wav", &listener);
    // Played after a real file, so the zero below also means that nothing of the first cue is
    // still open.
    cues.play("missing.wav", &listener);
    EXPECT_EQ(cues.openDevice(), 0) << "a missing file opens no device";
    cues.play("beep.wav", &listener);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << "nothing is shown";
    cues.closeDevice();
    EXPECT_EQ(cues.openDevice(), 0);
}

// The module is found where the build puts it and opens the file; without the module nothing
// opens and nothing plays, as without a server.
TEST(SoundWithoutServer, TheModuleLoadsAtTheFirstFileAndItsAbsenceIsSilence) {
    testing_support::TempHome home;
    home.write("beep.wav", testing_support::toneWave(200));
    const std::string wave = home / "beep.wav";
    platform::qt::LoadedSound sound;
    EXPECT_FALSE(sound.loaded());
    const int device = sound.open(wave);
    EXPECT_TRUE(sound.loaded()) << platform::qt::LoadedSound::modulePath();
    EXPECT_NE(device, 0);
    EXPECT_TRUE(sound.setTimeFormatSamples(device));
    sound.close(device);

    // Linked in ahead, on a thread of its own, it is the same service at the first file.
    platform::qt::LoadedSound ahead;
    ahead.preload();
    EXPECT_FALSE(ahead.loaded()) << "taken into use only when a sound is wanted";
    const int aheadDevice = ahead.open(wave);
    EXPECT_TRUE(ahead.loaded());
    EXPECT_NE(aheadDevice, 0);
    ahead.close(aheadDevice);

    platform::qt::LoadedSound missing(home / "none.so");
    missing.preload();
    EXPECT_EQ(missing.open(wave), 0);
    EXPECT_FALSE(missing.loaded());
    EXPECT_FALSE(missing.setTimeFormatSamples(1));
    EXPECT_FALSE(missing.play(1, nullptr));
    missing.stop(1);
    missing.close(1);
}

// A cue of the user's own in a home whose name is Latin-1, not UTF-8.
TEST(SoundWithoutServer, AFileWhoseNameIsNotUtf8Opens) {
    testing_support::TempHome base;
    base.write("J\xfcrgen/cr\xe9ky.wav", testing_support::toneWave(200));
    platform::qt::QtSound sound;
    const int device = sound.open(base / "J\xfcrgen/cr\xe9ky.wav");
    EXPECT_NE(device, 0);
    sound.close(device);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The last argument 0 keeps a platform the caller has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Point every client at a server that is not there.
    testing_support::TempHome runtime;
    // The directory is declared before the application, so it is removed only after the
    // application is gone.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    setenv("PULSE_SERVER", (runtime / "no-server").c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (runtime / "pulse").c_str(), 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
