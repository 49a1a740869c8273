#include "taglines/TaglineStore.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/DiskFiles.h"
#include "platform/test/ScriptedUi.h"
#include "tests/support/TempHome.h"

using taglines::TaglineStore;
using testing_support::TempHome;

namespace {
struct Store {
    TempHome home;
    platform::test::ScriptedUi ui;
    platform::DiskFiles files;
    packet::TaglineState state;
    TaglineStore store{ui, files, state};
    Store() { store.reset(home.path(), 1234); }
};
}  // namespace

TEST(Taglines, AMissingFileIsAnnouncedAndWrittenWithTwelveDefaults) {
    Store s;
    EXPECT_EQ(s.store.current(), TaglineStore::defaultTagline());
    s.store.randomPick();
    ASSERT_EQ(s.ui.boxes().size(), 1u);
    EXPECT_EQ(s.ui.boxes()[0].text, "Tagline file 'qv.tag' not found.\r\nCreating default tagline file!");
    EXPECT_EQ(s.ui.boxes()[0].caption, "Quorvale");
    const auto defaults = TaglineStore::defaultLines();
    ASSERT_EQ(defaults.size(), 12u);
    std::string expected;
    for (const std::string& l : defaults) {
        EXPECT_GE(l.size(), 30u);
        EXPECT_LE(l.size(), 50u);
        expected += l + "\r\n";
    }
    EXPECT_EQ(s.home.read("qv.tag"), expected);
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), s.store.current()), defaults.end());
    s.store.randomPick();
    EXPECT_EQ(s.ui.boxes().size(), 1u) << "made once";
}

TEST(Taglines, EveryLineCanBePickedAndLinesAreCut) {
    Store s;
    s.home.write("QV.TAG", "first\r\n\r\nthird\r\n" + std::string(300, 'x') + "\r\n");
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        s.store.randomPick();
        seen.insert(s.store.current());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"first", "", "third", std::string(255, 'x')}))
        << "an empty line is a line like any other";
    EXPECT_TRUE(s.ui.boxes().empty());
}

TEST(Taglines, OneLineEmptyFileAndTheModesThatKeepTheTagline) {
    Store s;
    s.home.write("qv.tag", "only one\r\n");
    s.store.randomPick();
    EXPECT_EQ(s.store.current(), "only one");
    s.home.write("qv.tag", "");
    s.store.randomPick();
    EXPECT_EQ(s.store.current(), "") << "an empty file reads as one empty line";
    s.home.write("qv.tag", "changes nothing\r\n");
    for (auto mode : {taglines::SelectionMode::DontChange, taglines::SelectionMode::InSequence,
                      taglines::SelectionMode::GuessBestMatch}) {
        s.store.options().mode = mode;
        s.store.setCurrent("kept");
        s.store.applySelectionMode();
        EXPECT_EQ(s.store.current(), "kept");
    }
    s.store.options().mode = taglines::SelectionMode::AtRandom;
    s.store.applySelectionMode();
    EXPECT_EQ(s.store.current(), "changes nothing");
    s.store.reset(s.home.path(), 1);
    EXPECT_EQ(s.store.options().mode, taglines::SelectionMode::AtRandom)
        << "every start begins with the defaults";
    EXPECT_TRUE(s.store.options().autoGrab);
    EXPECT_TRUE(s.store.options().askWhenGrabbing);
    EXPECT_FALSE(s.store.options().conferenceSpecific);
}

namespace {
// A file system on which the tagline file loses lines between the two readings of a pick.
class ShrinkingFiles final : public platform::DiskFiles {
  public:
    explicit ShrinkingFiles(std::string path) : m_path(std::move(path)) {}
    std::unique_ptr<platform::InFile> openRead(const std::string& path, std::string& why) override {
        if (path == m_path && ++m_reads == 2) {
            std::string ignored;
            platform::writeWhole(*this, path, "", ignored);
        }
        return DiskFiles::openRead(path, why);
    }

  private:
    std::string m_path;
    int m_reads = 0;
};
}  // namespace

TEST(Taglines, AFileThatShrinksBetweenTheReadingsGivesTheFallback) {
    TempHome home;
    std::string many;
    for (int i = 0; i < 50; ++i) many += "line " + std::to_string(i) + "\r\n";
    home.write("qv.tag", many);
    platform::test::ScriptedUi ui;
    ShrinkingFiles files(home / "qv.tag");
    packet::TaglineState state;
    TaglineStore store(ui, files, state);
    store.reset(home.path(), 99);
    store.randomPick();
    EXPECT_EQ(store.current(), "The tagline logic has failed!");
}
