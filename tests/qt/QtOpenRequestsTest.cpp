// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy hands its packet over while the first one asks a start-up question on the real
// desktop: the request is taken by the socket in the box's own event loop, waits, and the packet
// is opened once the start-up is done.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <future>

#include "app/MainWindow.h"
#include "platform/DiskFiles.h"
#include "platform/OpenRequests.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtOpenRequests.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtUi.h"
#include "platform/test/RecordingServices.h"
#include "tests/support/PacketHome.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

using namespace testing_support;
using namespace std::chrono_literals;

TEST(QtOpenRequests, APacketHandedOverDuringAStartUpQuestionIsOpenedAfterIt) {
    qtApp();
    TempHome home;
    TempHome elsewhere;
    TempHome runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ScopedCurrentDir cwd(home.path());
    home.makeDir("QWK");
    // An unpacked inbox in WORK together with a packet in QWK is the state that makes setUp ask
    // its "Both the INBOX" question.
    writeInbox(home, sampleControl(), sampleMessages());
    writePacket(home / "QWK/MYBOARD.QWK", sampleControl(), sampleMessages());
    // The id in "9,OTHER" is what later tells this packet from MYBOARD.
    writePacket(elsewhere / "OTHER.QWK", controlFile("JOHN DOE", {{"0", "Main"}}, "Other", "9,OTHER"),
                messageFile({Msg{}}));
    home.write("qv.tag", "A tagline of the tests\r\n");

    platform::qt::QtUi ui;
    platform::DiskFiles files;
    platform::test::RecordingSound sound;
    // The real archiver, built beside this test.
    platform::qt::QtLauncher launcher(home.path());
    platform::NoSpooler spooler;
    platform::NoHelpViewer help;
    platform::qt::QtMainWindow host{ui.clipboard()};
    ui.setOwner(&host);
    app::MainWindow window(host, platform::Services{ui, files, sound, launcher, spooler, help}, true);
    platform::qt::QtOpenRequests requests(window);
    const std::string socket = runtime / "quorvale.socket";
    std::string why;
    // The socket must be listening before setUp, as the second copy connects while setUp is still
    // waiting for an answer.
    ASSERT_TRUE(requests.listen(socket, why)) << why;

    std::future<bool> handed;
    std::string handWhy;
    bool untouchedWhileOpen = false;
    // The callback is called again for a box that is still open, so returning true without a click
    // leaves the question standing until a later call.
    AutoAnswer answers([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        if (box->text().startsWith("Both the INBOX")) {
            if (!handed.valid()) {
                // This needs a thread of its own: askToOpen waits for a reply that comes from the
                // box's event loop on this thread, and a direct call would block that loop.
                handed = std::async(std::launch::async, [&] {
                    platform::SocketRunningCopy second(socket);
                    return second.askToOpen(elsewhere / "OTHER.QWK", handWhy);
                });
                return true;
            }
            // The box stays open until the second copy has its answer.
            if (handed.wait_for(0s) != std::future_status::ready) return true;
            // Checked when the second copy already has its answer but the box is still open: the
            // packet is not copied yet and WORK still holds the first inbox.
            untouchedWhileOpen =
                !home.exists("QWK/OTHER.QWK") && home.read("WORK/CONTROL.DAT") == sampleControl();
            box->button(QMessageBox::No)->click();
            return true;
        }
        if (box->text() == "Move QWK to backup dir?") {
            box->button(QMessageBox::No)->click();
            return true;
        }
        return false;
    });
    ASSERT_TRUE(window.setUp());
    ASSERT_TRUE(handed.valid()) << "the start-up asked its question";
    // get() also waits for the thread to end, so handWhy is read only after its last write.
    EXPECT_TRUE(handed.get()) << "the second copy was told that the request was taken: " << handWhy;
    EXPECT_TRUE(untouchedWhileOpen) << "nothing was done while the question was open";
    // No event loop runs between setUp and this check, so the waiting request has to be opened
    // before setUp returns.
    EXPECT_EQ(window.run().info.boardId, "OTHER") << "opened after the start-up";
    EXPECT_EQ(home.read("QWK/OTHER.QWK"), elsewhere.read("OTHER.QWK"));
    // "No" to the backup question leaves the first packet where it was.
    EXPECT_TRUE(home.exists("QWK/MYBOARD.QWK"));
}
