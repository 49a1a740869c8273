// The main window's host, scripted and real, keeps the same contract.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/QtMainWindow.h"
#include "platform/test/ScriptedHost.h"
#include "platform/test/ScriptedUi.h"
#include "resources/Ids.h"
#include "tests/support/QtApp.h"

namespace {

struct Events final : platform::WindowEvents {
    void command(int id) override { commands.push_back(id); }
    void listSelectionChanged(int id) override { lists.push_back(id); }
    void mousePressed(platform::MouseButton, platform::Point) override {}
    void paint() override { ++paints; }
    void closeRequested() override { ++closes; }
    std::vector<int> commands, lists;
    int paints = 0;
    int closes = 0;
};

struct ScriptedMaker {
    platform::test::MemoryClipboard clipboard;
    platform::test::ScriptedHost host{&clipboard};
    void settle() {}
};
struct QtMaker {
    QApplication& app = testing_support::qtApp();
    platform::test::MemoryClipboard clipboard;
    platform::qt::QtMainWindow host{clipboard};
    void settle() { QApplication::processEvents(); }
};

template <typename M>
class WindowHostContract : public ::testing::Test {
  protected:
    M maker;
    Events events;
    platform::Control list{resources::ctl::kSourceList, platform::Control::Kind::DropList, "",
                           resources::style::kSorted, 0};
    platform::Control button{resources::ctl::kNext, platform::Control::Kind::BitmapButton, "Next", 0, 0};
};
using Makers = ::testing::Types<ScriptedMaker, QtMaker>;
TYPED_TEST_SUITE(WindowHostContract, Makers);

}  // namespace

TYPED_TEST(WindowHostContract, BuildsShowsPaintsAndEnds) {
    auto& host = this->maker.host;
    host.create(this->events, {&this->button, &this->list}, {64, 128, 64});
    host.setTitle("Quorvale v0.25");
    host.setGeometry(0, 0, 640, 480);
    host.show();
    host.editArea().insert("line\r\n");
    EXPECT_EQ(host.editArea().lineCount(), 2);
    const int before = this->events.paints;
    host.invalidate();
    this->maker.settle();
    EXPECT_GT(this->events.paints, before) << "an invalidated window is painted";
    host.destroy();
    this->maker.settle();
    EXPECT_EQ(this->events.closes, 0) << "destroying is not a close request";
}
