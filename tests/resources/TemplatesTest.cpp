// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Templates.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "app/ImportDialog.h"
#include "app/LoaderDialog.h"
#include "app/PacketChoiceDialog.h"
#include "app/Settings.h"
#include "conferences/GroupsDialog.h"
#include "dialogs/CharacterPicker.h"
#include "dialogs/ColorsDialog.h"
#include "dialogs/SystemDialog.h"
#include "dialogs/TwitsDialog.h"
#include "folders/FolderDialog.h"
#include "platform/CommonDialogs.h"
#include "reader/BulletinsDialog.h"
#include "reader/PrintDialog.h"
#include "reply/SendMessageDialog.h"
#include "search/FindInBase.h"
#include "search/Search.h"
#include "search/Threads.h"
#include "settings/NamesDialog.h"
#include "spelling/SpellDialog.h"
#include "taglines/StealDialog.h"
#include "taglines/TaglineManager.h"
#include "tests/support/AppHarness.h"

namespace {
// Stands in for three host interfaces at once, so that a single object serves wherever a dialog or
// the tagline store takes a host by reference. The test builds dialogs but runs none, so the
// answers can be empty: no result, conference 0, a blank message. A function added as pure virtual
// to one of the three interfaces must get an answer here too, or the struct stays abstract and
// `host` can't be made.
struct QuietHost final : reply::ComposeHost, taglines::TaglineHost, folders::FolderHost {
    void loadCurrentMessage() override {}
    packet::ScanResult scanShown() override { return {}; }
    void redrawHeader() override {}
    void redrawText() override {}
    void openTaglineManager() override {}
    void walkWords(int) override {}
    void outboxChanged(bool) override {}
    int shownConference() override { return 0; }
    taglines::ShownMessage shownMessage() override { return {}; }
};
// The results dialog can't be built without an opener; this one turns down whatever hit it is
// handed.
struct NoOpener final : search::HitOpener {
    bool open(const search::Source&, const search::Hit&) override { return false; }
};
}  // namespace

// A dialog asks for its template by name: each of the program's must find it. A new dialog
// adds its line here.
TEST(Templates, EveryTemplateADialogAsksForIsFound) {
    // The lambdas below borrow from the harness's window and run state, so a failed start has to
    // end the test before either is used.
    testing_support::AppHarness h;
    ASSERT_TRUE(h.start());
    app::RunState& run = h.window().run();
    // From here to the table the order matters: the taglines need `host`, and the speller needs
    // `dictionaries`. The lambdas capture these locals by reference, so they must be declared
    // ahead of the table and live until the loop has called the last lambda.
    const platform::Services services{h.ui, h.files, h.sound, h.launcher, h.spooler, h.help};
    QuietHost host;
    NoOpener opener;
    const search::ThreadLinks links(run.lists.index);
    taglines::TaglineStore taglines(h.ui, h.files, run.taglines, host);
    spelling::SystemDictionarySource dictionaries("");
    spelling::Speller speller(run.spelling, run.lists.dictionary, run.paths, h.ui, h.files, dictionaries);
    using Make = std::function<std::unique_ptr<platform::Dialog>()>;
    // Pairs the name a dialog is expected to ask for with a way to build that dialog. Nothing is
    // built while the table is set up, so a constructor that throws does so inside the loop, where
    // the failure can be reported under the row's name.
    const std::pair<const char*, Make> dialogs[] = {
        {"SETUP", [&] { return std::make_unique<app::SetupPathsDialog>(h.ui, h.files, run.paths); }},
        {"SOUNDS", [&] { return std::make_unique<app::SetupSoundsDialog>(services, run.paths.home()); }},
        {"PARUSE", [&] { return std::make_unique<app::LoaderDialog>(run.source(), services); }},
        {"NAMES", [&] { return std::make_unique<settings::NamesDialog>(h.ui, h.files, "/"); }},
        // The reader shows the packet information in a dialog of no class of its own.
        {"INFO", [] { return std::make_unique<platform::Dialog>("INFO"); }},
        {"PRINT", [&] { return std::make_unique<reader::PrintDialog>(h.ui); }},
        {"BULLETINS", [] { return std::make_unique<reader::BulletinsDialog>(std::vector<std::string>{}); }},
        {"MESSAGE",
         [&] { return std::make_unique<reply::SendMessageDialog>(run.forReply(), taglines, host); }},
        {"DATABASE",
         [&] { return std::make_unique<folders::FolderDialog>(run.source(), run.current, services, host); }},
        {"SEARCH", [&] { return std::make_unique<search::QueryDialog>(h.ui, run.current, run.lists); }},
        {"RESULTS",
         [&] { return std::make_unique<search::ResultsDialog>(h.ui, run.forSearch(), h.files, opener); }},
        {"THREAD", [&] { return std::make_unique<search::ThreadDialog>(links, run.lists, -1); }},
        {"PACKETS",
         [] { return std::make_unique<app::PacketChoiceDialog>(std::vector<packet::WaitingPacket>{}, 0); }},
        {"FILEOPEN",
         [&] {
             // One class serves two templates: the mode handed to FileDialog decides between
             // FILEOPEN here and FILESAVE in the next row, so both modes need a row.
             return std::make_unique<platform::FileDialog>(h.ui, h.files, platform::FileDialogMode::Open, "/",
                                                           "*");
         }},
        {"FILESAVE",
         [&] {
             return std::make_unique<platform::FileDialog>(h.ui, h.files, platform::FileDialogMode::Save, "/",
                                                           "*");
         }},
        {"INPUT", [] { return std::make_unique<platform::InputDialog>("Quorvale", "Name:", "", 8); }},
        {"TAGLINES",
         [&] { return std::make_unique<taglines::TaglineManager>(taglines, services, h.window().cues()); }},
        {"SPELL",
         [&] { return std::make_unique<spelling::SpellDialog>("", speller, h.host->edit(), false); }},
        {"STEALTAG", [&] { return std::make_unique<taglines::StealDialog>("", run.taglines.options); }},
        {"COLORS", [&] { return std::make_unique<dialogs::ColorsDialog>(run.colours, h.ui); }},
        {"ASCII", [&] { return std::make_unique<dialogs::CharacterPicker>(h.ui, h.host->edit()); }},
        {"SYSTEM", [&] { return std::make_unique<dialogs::SystemDialog>(services, run.paths.home()); }},
        {"GROUPS",
         [&] {
             return std::make_unique<conferences::GroupsDialog>(run.paths, run.info,
                                                                run.lists.conferenceTable, services);
         }},
        {"TWITS", [&] { return std::make_unique<dialogs::TwitsDialog>(services, run.paths.home()); }},
        // The about dialog is one of no class of its own.
        {"ABOUT", [] { return std::make_unique<platform::Dialog>("ABOUT"); }},
        {"IMPORT", [&] { return std::make_unique<app::ImportDialog>(*h.window().baseKeeper().queue()); }},
        {"FINDBASE", [&] { return std::make_unique<search::FindInBaseDialog>(h.ui, run.base); }},
    };
    // Collects the names that were tried, for the check in the opposite direction after the loop.
    std::set<std::string> asked;
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<platform::Dialog> d;
        // An assertion that ends the test, since after a throw `d` is still null and the next
        // lines would dereference it.
        ASSERT_NO_THROW(d = make()) << name;
        EXPECT_EQ(d->dialogTemplate().name, name);
        // Compares addresses, not contents: the dialog must refer to the very object that
        // findTemplate returns, and a copy with the same fields would fail.
        EXPECT_EQ(resources::findTemplate(name), &d->dialogTemplate()) << name;
        asked.insert(name);
    }
    // The loop above proves that each row has a template; this one proves that each template has a
    // row. Together they catch a template that was added, renamed or left behind without a
    // matching dialog in the table.
    for (const resources::DialogTemplate* t : resources::allTemplates()) {
        // The set holds std::string and its count takes nothing else, hence the conversion of the
        // name.
        EXPECT_TRUE(asked.count(std::string(t->name))) << t->name << " is asked for by no dialog here";
    }
}

TEST(Templates, NamesAreUniqueAndAnUnknownNameIsAMistake) {
    // The set holds views and copies no characters, so it relies on the templates' names staying
    // in place while it lives.
    std::set<std::string_view> names;
    for (const resources::DialogTemplate* t : resources::allTemplates()) {
        // insert reports false in `second` when the name is already there, so a duplicate fails
        // under its own name.
        EXPECT_TRUE(names.insert(t->name).second) << t->name;
    }
    // The two ways to ask differ on an unknown name: the lookup returns null, while the Dialog
    // constructor below throws.
    EXPECT_EQ(resources::findTemplate("NO SUCH"), nullptr);
    try {
        // The misspelling is deliberate, one swap away from the SEARCH template that exists; a
        // corrected name would find its template and throw nothing.
        platform::Dialog d("SERACH");
        // Reached when the constructor returns normally. An exception of a type other than
        // std::logic_error passes the handler below and fails the test as well.
        FAIL() << "a dialog of a template that is not there";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("SERACH"), std::string::npos) << "the error names it";
    }
}
