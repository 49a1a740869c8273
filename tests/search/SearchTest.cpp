// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "packet/HeaderRecord.h"
#include "platform/Text.h"
#include "resources/Ids.h"
#include "resources/templates/Search.h"
#include "tests/support/PacketHome.h"

using packet::CurrentMessage;
using platform::Dialog;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

// Drives the search through the whole window: a test opens an inbox, registers scripts for the
// dialogs to come and sends a menu command. In the scripts clicked(1) is OK and clicked(2) is
// Cancel. A dialog runs inside the command that opens it, so once the command returns, the test
// can check what the dialogs left behind.
struct Search : ::testing::Test {
    Search() { readyForPackets(h, {"trekdoor.wav", "you_rang.wav"}); }
    // Messages addressed to `user` are personal and can switch the personal view on at start. The
    // default name is on no message here, so a test that wants that view must pass a name of its
    // own.
    void open(const std::vector<Msg>& msgs, const std::string& user = "NOBODY") {
        openInbox(h, msgs, user, {{"0", "Main"}});
    }
    // The query dialog with the texts changed as given (empty: left as they start), then OK;
    // the results dialog then runs `results`.
    void query(std::function<void(Dialog&)> edit, std::function<void(Dialog&)> results) {
        // The script takes its own copy of `edit`, since it stays registered after this function
        // has returned.
        h.ui.onDialog("SEARCH", [edit](Dialog& d) {
            if (edit) edit(d);
            d.clicked(1);
        });
        // Both scripts must be in place before the command, because OK in the query dialog leads
        // on to the results dialog within the same command.
        h.ui.onDialog("RESULTS", std::move(results));
        h.host->command(r::ctl::kQuery);
    }
    // A query by the From text alone.
    void queryFrom(const std::string& from, std::function<void(Dialog&)> results) {
        query(
            [from](Dialog& d) {
                // The dialog starts with the shown message's texts in these rows, and under Or
                // they would bring in hits of their own. So they are emptied, not left alone.
                d.edited(r::kSearchTo, "");
                d.edited(r::kSearchSubject, "");
                d.edited(r::kSearchFrom, from);
            },
            std::move(results));
    }
    // The rows as listed, not the hits: a query with a body text puts two rows in the list for a
    // message found through its body, the header line and the line found.
    static std::vector<std::string> found(Dialog& d) { return d.list(r::kResultsList).items(); }
    // The header field is padded with blanks, which are taken off for the comparison.
    std::string subjectShown() {
        return platform::text::trimTrailingBlanks(h.window().run().current.fields[CurrentMessage::kSubject]);
    }
    AppHarness h;
};

Msg msg(const std::string& from, const std::string& to, const std::string& subject) {
    Msg m;
    m.from = from;
    m.to = to;
    m.subject = subject;
    return m;
}

}  // namespace

TEST_F(Search, TheQueryStartsFromTheShownMessage) {
    open({msg("JOHN DOE", "ALL", "Hello"), msg("ANNE", "BOB", "Other"), msg("BOB", "ANNE", "Re: Other"),
          msg("CARL", "JOHN DOE", "Question"), msg("DORA", "EVE", "Hello again")});
    h.ui.onDialog("SEARCH", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Search Query");
        // The three header rows come from the first message, the one shown after opening. The body
        // row has no such source and starts empty.
        EXPECT_EQ(d.control(r::kSearchFrom).text(), "JOHN DOE");
        EXPECT_EQ(d.control(r::kSearchTo).text(), "ALL");
        EXPECT_EQ(d.control(r::kSearchSubject).text(), "Hello");
        EXPECT_EQ(d.control(r::kSearchBody).text(), "") << "the body row works: no placeholder";
        EXPECT_EQ(d.control(r::kSearchEverySource).checked(), 0);
        for (int box : {r::kSearchFromOn, r::kSearchToOn, r::kSearchSubjectOn, r::kSearchBodyOn})
            EXPECT_EQ(d.control(box).checked(), 0);
        EXPECT_EQ(d.control(r::kSearchAll).checked(), 1);
        EXPECT_EQ(d.control(r::kSearchOr).checked(), 1);
        EXPECT_EQ(d.control(r::kSearchAnd).checked(), 0);
        // From and To offer one common list of names. The five messages hold seven different ones:
        // JOHN DOE, ALL, ANNE, BOB, CARL, DORA and EVE.
        EXPECT_EQ(d.list(r::kSearchFrom).items(), d.list(r::kSearchTo).items());
        EXPECT_EQ(d.list(r::kSearchFrom).count(), 7);
        // "Re: Other" counts as a subject apart from "Other", hence five and not four.
        EXPECT_EQ(d.list(r::kSearchSubject).count(), 5);
        EXPECT_EQ(d.list(r::kSearchBody).count(), 0);
        d.clicked(r::kSearchHelp);
        d.clicked(1);
    });
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Search Results");
        // The rows are joined by Or: the first message fits by its texts, CARL's because the whole
        // line is searched and JOHN DOE stands in its To part, and DORA's because "Hello again"
        // contains "Hello".
        ASSERT_EQ(found(d).size(), 3u);
        EXPECT_EQ(found(d)[0].substr(0, 15), "JOHN DOE > ALL ");
        // Two blanks follow CARL because a padded name is cut at its second blank: "CARL" keeps
        // its first padding blank, and then comes " > ". "JOHN DOE" has used up its first blank
        // inside the name, so just one follows it.
        EXPECT_EQ(found(d)[1].substr(0, 20), "CARL  > JOHN DOE : Q") << "a From text found in the To part";
        EXPECT_EQ(found(d)[2].substr(0, 10), "DORA  > EV");
        EXPECT_EQ(d.list(r::kResultsList).selectedIndex(), 0);
        d.clicked(2);
    });
    h.host->command(r::ctl::kQuery);
    // An exact comparison: the two sounds are played once each and in this order.
    EXPECT_EQ(h.sound.played(), (std::vector<std::string>{"trekdoor.wav", "you_rang.wav"}));
    // rfind with position 0 tests for a prefix, so the rest of the help text may change freely.
    EXPECT_EQ(h.ui.boxTexts().at(0).rfind("SEARCH QUERY lets you search the present", 0), 0u);
    // The query is kept although the results were left by Cancel.
    EXPECT_EQ(h.window().run().query.to, "ALL");
}

TEST_F(Search, CaseCountsAndNamesAreCutAtTheirSecondBlank) {
    open({msg("JOHN Q PUBLIC", "ALL", "one"), msg("SOMEONE", "ALL", "two")});
    // The list line is what gets searched, and in it the name is cut at its second blank to "JOHN
    // Q". The full name is therefore not found, although the message carries it.
    queryFrom("JOHN Q PUBLIC", [](Dialog& d) {
        EXPECT_TRUE(found(d).empty()) << "the line holds JOHN Q only";
        d.clicked(1);
    });
    // Header texts respect case, unlike a body text, for which "RED APPLES" finds "red apples".
    queryFrom("john q", [](Dialog& d) {
        EXPECT_TRUE(found(d).empty()) << "small letters do not find capitals";
        d.clicked(1);
    });
    queryFrom("JOHN Q", [](Dialog& d) {
        EXPECT_EQ(found(d).size(), 1u);
        d.clicked(2);
    });
}

TEST_F(Search, OkOpensTheChosenMessageEvenWhenLinesAgreeInTheirFirst24) {
    std::vector<Msg> msgs = {msg("SAME SENDER", "ALL", "Same subject, part one"), msg("OTHER", "X", "Noise"),
                             msg("SAME SENDER", "ALL", "Same subject, part two")};
    msgs[0].to = "JOHN DOE";  // personal, so that the personal view is on at start
    msgs[2].to = "JOHN DOE";
    open(msgs, "JOHN DOE");
    ASSERT_TRUE(h.window().run().place.personalView());
    queryFrom("SAME SENDER", [](Dialog& d) {
        ASSERT_EQ(found(d).size(), 2u);
        // Proves that the setup is the hard case: the choice can't be carried out by looking up
        // the first 24 characters of the line, since that would open the first message.
        EXPECT_EQ(found(d)[0].substr(0, 24), found(d)[1].substr(0, 24));
        d.selected(r::kResultsList, 1);
        d.clicked(1);
    });
    EXPECT_EQ(subjectShown(), "Same subject, part two");
    // Positions count from 1 and over all messages. In the personal view, which leaves out the one
    // to X, the same message would be second.
    EXPECT_EQ(h.window().run().place.position(), 3);
    EXPECT_FALSE(h.window().run().place.personalView()) << "shown at its place among all messages";
}

TEST_F(Search, RecalledResultsSearchTheSourceNowOpenWithTheirOwnTexts) {
    open({msg("ANNE", "ALL", "inbox one"), msg("BOB", "ALL", "inbox two")});
    // Cancel leaves the query stored, and that is what the Results command runs again further
    // down.
    queryFrom("ANNE", [](Dialog& d) { d.clicked(2); });
    h.home.write("Old.db", messageFile({msg("ANNE", "CARL", "kept one"), msg("ANNE", "DAN", "kept two"),
                                        msg("EVE", "FRED", "kept three")},
                                       "Old"));
    // The folder file was written after the inbox was opened, so the source list has to be built
    // anew before Old can be chosen.
    h.window().intake().buildSourceList();
    h.host->choose(r::ctl::kSourceList, h.window().run().lists.sources.indexOfExact("Old"));
    h.host->command(r::ctl::kNew);  // composing changes the header's To, not the query
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        // Two of the folder's three messages are from ANNE. The inbox's own message from her is
        // missing, which shows that the search ran afresh on the open source and didn't bring back
        // the earlier list.
        EXPECT_EQ(found(d).size(), 2u);
        d.clicked(1);
    });
    h.host->command(r::ctl::kResults);
    EXPECT_EQ(subjectShown(), "kept one");
    EXPECT_EQ(h.window().run().query.from, "ANNE");
}

TEST_F(Search, AnEmptyQueryFindsNothingAndOkChangesNothing) {
    open({msg("A", "B", "c")});
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        EXPECT_TRUE(found(d).empty());
        EXPECT_EQ(d.list(r::kResultsList).selectedIndex(), -1);
        d.clicked(1);
    });
    const auto before = h.window().run().place.position();
    // Results is called here without a query before it, so its texts are all empty. An empty text
    // matches nothing rather than everything, no row is selected, and OK has nothing to open.
    h.host->command(r::ctl::kResults);
    EXPECT_EQ(h.window().run().place.position(), before);
    // The text is cut when it is taken over from the dialog, so the stored query holds 24 of the
    // 40 letters.
    query([](Dialog& d) { d.edited(r::kSearchTo, std::string(40, 'T')); }, [](Dialog& d) { d.clicked(2); });
    EXPECT_EQ(h.window().run().query.to, std::string(24, 'T')) << "cut to 24";
}

TEST(SearchMatch, FindsEachMatchingLineOnceInListOrder) {
    platform::ListModel lines;
    for (int i = 0; i < 1000; ++i)
        lines.insert(-1, "USER" + std::to_string(i) + " > ALL  : Subject " + std::to_string(i));
    search::Query q;
    // The blank at the end matters: it fits "USER99 > ALL" but none of USER990 to USER999.
    q.from = "USER99 ";
    q.subject = "Subject 500";
    // Results are indexes into the list, from 0 and ascending, whichever of the two texts matched.
    EXPECT_EQ(search::match(lines, q), (std::vector<int>{99, 500}));
    // Each line in its own character set.
    lines.insert(-1, "J\xC3\xBCrgen > ALL  : UTF-8", platform::Encoding::Utf8);
    lines.insert(-1, "J\x81rgen > ALL  : CP437");
    q = {};
    q.from = "J\x81rgen";
    // In CP437 the byte 0x81 is the u umlaut, which UTF-8 writes as C3 BC. One typed text must
    // therefore be compared in two forms, depending on the line's encoding.
    EXPECT_EQ(search::match(lines, q), (std::vector<int>{1000, 1001}));
}

namespace {

// The To field is ALL in each of these messages; tests that need another name there use msg.
Msg withBody(const std::string& from, const std::string& subject, std::vector<std::string> lines) {
    Msg m = msg(from, "ALL", subject);
    m.lines = std::move(lines);
    return m;
}

// Sets the query's rows: the texts given (the others emptied), the ticks, And or Or, every source.
struct Ask {
    // The state behind the chained setters below; the underscores keep the fields apart from the
    // setters' names. There is no setter for to_, so an Ask empties the To row. The whole object
    // is copied into the dialog script, which makes it fine to pass a temporary.
    std::string from_, to_, subject_, body_;
    bool all_ = true;
    std::vector<int> ticked_;
    bool and_ = false;
    bool every_ = false;
    // The comma operator assigns first and then returns the object itself, so that calls can be
    // chained.
    Ask& from(std::string t) { return from_ = std::move(t), *this; }
    Ask& subject(std::string t) { return subject_ = std::move(t), *this; }
    Ask& body(std::string t) { return body_ = std::move(t), *this; }
    // Turns Search ALL off and ticks the given boxes; without an argument no row is ticked and so
    // none takes part.
    Ask& notAll(std::vector<int> ticked = {}) { return all_ = false, ticked_ = std::move(ticked), *this; }
    Ask& matchEvery() { return and_ = true, *this; }
    Ask& everySource() { return every_ = true, *this; }
    // Makes the object usable as the `edit` of query. It sets every row and box, including those
    // the test didn't mention, because the dialog would otherwise carry over the texts and ticks
    // of the query before.
    void operator()(Dialog& d) const {
        d.edited(r::kSearchFrom, from_);
        d.edited(r::kSearchTo, to_);
        d.edited(r::kSearchSubject, subject_);
        d.edited(r::kSearchBody, body_);
        // The dialog opens with the last query's choices: each is clicked only where it differs.
        const auto tick = [&d](int id, bool on) {
            if ((d.control(id).checked() != 0) != on) d.clicked(id);
        };
        tick(r::kSearchAll, all_);
        // A box that is not among the wanted ones is unticked here, so a tick from an earlier
        // query doesn't stay on.
        for (int id : {r::kSearchFromOn, r::kSearchToOn, r::kSearchSubjectOn, r::kSearchBodyOn})
            tick(id, std::find(ticked_.begin(), ticked_.end(), id) != ticked_.end());
        d.clicked(and_ ? r::kSearchAnd : r::kSearchOr);
        tick(r::kSearchEverySource, every_);
    }
};

std::string countShown(Dialog& d) {
    return d.control(r::kResultsCount).text();
}

}  // namespace

TEST_F(Search, ABodyTextIsFoundAcrossALineEndAndItsLineShownUnderTheMessage) {
    // For "RED APPLES BEST" the line end after "red" and the four blanks after "apples" each count
    // as one blank, and case is ignored. BOB's line has a question mark after "apples" and doesn't
    // fit.
    open({withBody("ANNE", "Fruit", {"I like the red", "apples    best of all."}),
          withBody("BOB", "Veg", {"Red apples? No, carrots."}), withBody("CARL", "None", {"Nothing here."})});
    query(Ask().body("RED APPLES BEST"), [](Dialog& d) {
        EXPECT_EQ(countShown(d), "1 message found");
        // One hit makes two rows, while the count above the list goes by messages.
        ASSERT_EQ(found(d).size(), 2u);
        EXPECT_EQ(found(d)[0].substr(0, 13), "ANNE  > ALL  ");
        EXPECT_EQ(found(d)[1], "      I like the red") << "the line where the text begins, under its message";
        d.clicked(2);
    });
    query(Ask().body("red apples"), [](Dialog& d) {
        EXPECT_EQ(countShown(d), "2 messages found");
        // Two hits give rows 0 to 3: even rows are messages, odd rows the body lines below them.
        ASSERT_EQ(found(d).size(), 4u);
        EXPECT_EQ(found(d)[3], "      Red apples? No, carrots.");
        d.selected(r::kResultsList, 3);  // a body line stands for its message
        d.clicked(1);
    });
    EXPECT_EQ(subjectShown(), "Veg");
    // The text is stored as typed, not in the form it is compared in.
    EXPECT_EQ(h.window().run().query.body, "red apples");
}

TEST_F(Search, AndNeedsEveryRowThatTakesPartOrAnyAndSearchAllDecidesWhichDo) {
    open({withBody("ANNE", "Fruit", {"apples"}), withBody("ANNE", "Chat", {"pears"}),
          withBody("BOB", "Fruit", {"apples"}), withBody("CARL", "Other", {"plums"})});
    // Runs one query and returns the first five characters of each hit's subject, in list order.
    // Rows that begin with six blanks are body lines and are skipped. A short subject brings a
    // padding blank with it, hence "Chat " in the expected values. Cancel leaves the shown message
    // alone.
    const auto subjects = [this](const Ask& ask) {
        std::vector<std::string> seen;
        query(ask, [&seen](Dialog& d) {
            for (const std::string& line : found(d))
                if (line.rfind("      ", 0) != 0) seen.push_back(line.substr(line.find(" : ") + 3, 5));
            d.clicked(2);
        });
        return seen;
    };
    using V = std::vector<std::string>;
    // The first message fits both rows but is listed once. The second comes through ANNE, the
    // third through its apples.
    EXPECT_EQ(subjects(Ask().from("ANNE").body("apples")), (V{"Fruit", "Chat ", "Fruit"})) << "Or: either";
    EXPECT_EQ(subjects(Ask().from("ANNE").body("apples").matchEvery()), (V{"Fruit"})) << "And: both";
    // The first message has the sender and the subject, but the pears are in the second.
    EXPECT_EQ(subjects(Ask().from("ANNE").subject("Fruit").body("pears").matchEvery()), V{})
        << "And over three rows: none has all three";
    // Search ALL off: only the ticked rows take part, filled or not.
    EXPECT_EQ(subjects(Ask().from("ANNE").body("plums").notAll({r::kSearchBodyOn})), (V{"Other"}));
    // The body text is filled in but not ticked, so it doesn't count against ANNE's two messages,
    // neither of which mentions plums.
    EXPECT_EQ(subjects(Ask().from("ANNE").body("plums").notAll({r::kSearchFromOn}).matchEvery()),
              (V{"Fruit", "Chat "}))
        << "And over the one ticked row";
    EXPECT_EQ(subjects(Ask().from("ANNE").body("plums").notAll()), V{})
        << "nothing ticked: nothing takes part";
    EXPECT_EQ(subjects(Ask().from("ANNE").notAll({r::kSearchBodyOn})), V{})
        << "a ticked row without a text takes no part";
}

TEST_F(Search, EverySourceSearchesInboxOutboxAndFoldersAndOkOpensTheHitInItsSource) {
    open({withBody("ANNE", "inbox one", {"the secret word"}), withBody("BOB", "inbox two", {"nothing"})});
    h.home.write("WORK/MYBOARD.MSG", messageFile({withBody("JOHN DOE", "outbox one", {"my secret reply"})},
                                                 "Produced by Quorvale"));
    // Two folder messages whose lines agree in their first 24 characters: OK must take the second.
    h.home.write("Old.db", messageFile({withBody("SAME SENDER", "Same subject, part one", {"a secret"}),
                                        withBody("SAME SENDER", "Same subject, part two", {"secret too"})},
                                       "Old"));
    // A folder without messages must pass through the search without a hit or any other trace in
    // the results.
    h.home.write("Empty.db", messageFile({}, "Empty"));
    h.window().intake().buildSourceList();
    query(Ask().body("secret").everySource(), [](Dialog& d) {
        EXPECT_EQ(countShown(d), "4 messages found");
        const auto lines = found(d);
        // Four hits with two rows each, in the order inbox, outbox, folder. The message rows are
        // 0, 2, 4 and 6, so row 6, chosen below, is the second message of Old.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0].substr(0, 13), "INBOX: ANNE  ") << "the source's name in front";
        EXPECT_EQ(lines[2].substr(0, 16), "OUTBOX: JOHN DOE");
        EXPECT_EQ(lines[4].substr(0, 16), "Old: SAME SENDER");
        EXPECT_EQ(lines[7], "      secret too");
        d.selected(r::kResultsList, 6);
        d.clicked(1);
    });
    // A reference, not a copy: it is read again after the next query and must then show the new
    // place.
    const packet::Place& st = h.window().run().place;
    EXPECT_EQ(st.source, packet::SourceKind::Folder);
    EXPECT_EQ(subjectShown(), "Same subject, part two");
    EXPECT_EQ(st.position(), 2);
    EXPECT_EQ(h.window().run().lists.sources.selectedText(), "Old") << "the source list follows";
    // Back to the inbox, from the folder, by a hit.
    query(Ask().body("secret word").everySource(), [](Dialog& d) {
        ASSERT_EQ(found(d).size(), 2u);
        EXPECT_EQ(found(d)[0].substr(0, 11), "INBOX: ANNE");
        d.clicked(1);
    });
    EXPECT_EQ(st.source, packet::SourceKind::Inbox);
    EXPECT_EQ(subjectShown(), "inbox one");
    // A folder's UTF-8 copy is judged by its body, as its scan does, and shown so.
    h.home.write("Utf8.db", messageFile({withBody("J\xC3\xBCrgen M\xC3\xBCller",
                                                  "Gr\xC3\xBC\xC3\x9F"
                                                  "e",
                                                  {"Servus aus M\xC3\xBCnchen"})},
                                        "Utf8"));
    h.window().intake().buildSourceList();
    // Both texts are typed in CP437 while the message is held in UTF-8. With And, one of them
    // failing to be converted would be enough to lose the hit.
    query(Ask().from("J\x81rgen").body("M\x81nchen").matchEvery().everySource(), [](Dialog& d) {
        ASSERT_EQ(found(d).size(), 2u) << "found by its From and its body, each in UTF-8";
        EXPECT_EQ(platform::text::trimTrailingBlanks(found(d)[0]),
                  "Utf8: J\xC3\xBCrgen M\xC3\xBCller > ALL  : Gr\xC3\xBC\xC3\x9F" + std::string("e"));
        EXPECT_EQ(d.list(r::kResultsList).encodingAt(0), platform::Encoding::Utf8);
        EXPECT_EQ(d.list(r::kResultsList).encodingAt(1), platform::Encoding::Utf8);
        d.clicked(2);
    });
    // Without Every source only the current source is searched, and no name stands in front.
    query(Ask().body("secret"), [](Dialog& d) {
        // The three messages with "secret" outside the inbox are left out. The ask unticks the
        // Every source box that the last query had left on.
        ASSERT_EQ(found(d).size(), 2u);
        EXPECT_EQ(found(d)[0].substr(0, 5), "ANNE ");
        d.clicked(2);
    });
}

TEST_F(Search, ViewShowsTheChosenMessageAndTheResultsStay) {
    open({withBody("ANNE", "first", {"tea"}), withBody("BOB", "second", {"tea too"}),
          withBody("CARL", "third", {"coffee"})});
    query(Ask().body("tea"), [this](Dialog& d) {
        // Rows 0 and 2 are the two messages; 1 and 3 are their body lines.
        d.selected(r::kResultsList, 2);
        d.clicked(r::kResultsView);
        EXPECT_EQ(subjectShown(), "second") << "shown behind the results";
        // View opens the message and leaves the dialog running, which is what allows the second
        // choice below.
        EXPECT_FALSE(d.ended());
        d.selected(r::kResultsList, 0);
        d.clicked(r::kResultsView);
        EXPECT_EQ(subjectShown(), "first");
        d.clicked(2);
    });
    // Cancel doesn't go back to the message that was shown before the search.
    EXPECT_EQ(subjectShown(), "first") << "Cancel leaves what View showed";
    EXPECT_TRUE(h.ui.boxTexts().empty());
}

TEST_F(Search, ASourceGoneBeforeOkIsSaidAndACutFolderGivesWhatLiesWhole) {
    open({withBody("ANNE", "inbox", {"find me"})});
    std::string cut =
        messageFile({withBody("EVE", "whole", {"find me"}), withBody("FRED", "cut", {"find me"})}, "Cut");
    // The cut falls inside the last message, so the file still has its header but not all of its
    // text.
    cut.resize(cut.size() - 100);  // the second message ends past the end of the file
    h.home.write("Cut.db", cut);
    h.window().intake().buildSourceList();
    query(Ask().body("find me").everySource(), [this](Dialog& d) {
        const auto lines = found(d);
        // The folder was scanned and searched without the cut message, and the cut didn't cost the
        // whole one before it.
        ASSERT_EQ(lines.size(), 4u) << "the inbox's message and the folder's whole one";
        EXPECT_EQ(lines[2].substr(0, 8), "Cut: EVE");
        // Deleted while the results are on screen, so the hit was good when it was found and fails
        // when it is opened.
        std::filesystem::remove(h.home / "Cut.db");
        d.selected(r::kResultsList, 2);
        // View and OK each try to open the hit, and each gives its own box, hence the same text
        // twice below.
        d.clicked(r::kResultsView);
        d.clicked(1);
    });
    EXPECT_EQ(h.ui.boxTexts(), (std::vector<std::string>{"That message is no longer in Cut!",
                                                         "That message is no longer in Cut!"}));
    EXPECT_EQ(h.window().run().place.source, packet::SourceKind::Inbox) << "nothing else changed";
    EXPECT_EQ(subjectShown(), "inbox");
    // The query again: the folder is no longer searched, and nothing is said about it.
    h.ui.forget();
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        // Two rows are the inbox's one hit; the folder file is gone and gives none.
        EXPECT_EQ(found(d).size(), 2u);
        d.clicked(2);
    });
    h.host->command(r::ctl::kResults);
    EXPECT_TRUE(h.ui.boxTexts().empty());
}

TEST_F(Search, AHitOpensInItsOwnFolderWhenTwoFoldersShareATitle) {
    open({withBody("ANNE", "inbox", {"nothing"})});
    h.home.write("Old.db", messageFile({withBody("EVE", "the first Old", {"secret"})}, "Old"));
    // A second file with the same title inside, so that neither the title nor the row's text tells
    // the two hits apart.
    h.home.write("Old_copy.db", messageFile({withBody("EVE", "the second Old", {"secret"})}, "Old"));
    h.window().intake().buildSourceList();
    query(Ask().body("secret").everySource(), [](Dialog& d) {
        const auto lines = found(d);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].substr(0, 8), "Old: EVE");
        EXPECT_EQ(lines[2].substr(0, 8), "Old: EVE");
        // Row 2 is the first row of the second hit. A lookup by title would find the first folder
        // instead.
        d.selected(r::kResultsList, 2);
        d.clicked(1);
    });
    EXPECT_EQ(subjectShown(), "the second Old");
    // File names are compared without regard to case, so the spelling in which the place keeps the
    // name doesn't matter.
    EXPECT_TRUE(platform::text::equalsIgnoringCase(h.window().run().place.currentFile, "Old_copy.db"));
    // From there, the other one: the source in force is known by its file, not its title.
    query(Ask().body("secret").everySource(), [](Dialog& d) {
        ASSERT_EQ(found(d).size(), 4u);
        // The source in force is searched before the others, so the order is now turned round and
        // the same row 2 as before leads to the other folder.
        EXPECT_NE(found(d)[0].find("the second Old"), std::string::npos) << "the source read now first";
        d.selected(r::kResultsList, 2);
        d.clicked(1);
    });
    EXPECT_EQ(subjectShown(), "the first Old");
}

// Lines in two character sets: a UTF-8 message (its HEADERS.DAT section says so) and CP437 ones.
TEST_F(Search, TextsAreMatchedInEachLinesCharacterSetAndTheListsShowTheirOwn) {
    const std::string juergenUtf8 = "J\xC3\xBCrgen M\xC3\xBCller";
    const std::string eleniUtf8 = "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7";
    const std::vector<Msg> msgs = {msg("BOB", "ALL", "First"),
                                   msg(juergenUtf8, "ALL",
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e"),
                                   msg("J\x81rgen Schmidt", "ALL", "Hallo"),
                                   msg(eleniUtf8, "ALL", "Kalimera")};
    std::string headers;
    // Sections of HEADERS.DAT are named after the message's byte offset in hexadecimal. The first
    // message lies at 128, so its section is [80]; each further one comes by adding the encoded
    // size of the message before it.
    std::size_t offset = 128;
    for (std::size_t i = 0; i < msgs.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "[%zx]\r\n", offset);
        // Messages 1 and 3, counted from 0, are marked as UTF-8. The other sections stay empty,
        // and those messages are read as CP437.
        headers += name + std::string(i == 1 || i == 3 ? "Utf8: true\r\n" : "") + "\r\n";
        offset += encode(msgs[i]).size();
    }
    // Has to be written before open, whose scan takes each message's character set from it.
    h.home.write("WORK/HEADERS.DAT", headers);
    open(msgs);
    // Cuts each row at its first " > ", which leaves the sender in the bytes of the row's own
    // encoding.
    const auto fromOf = [](const std::vector<std::string>& lines) {
        std::vector<std::string> from;
        for (const std::string& l : lines) from.push_back(l.substr(0, l.find(" > ")));
        return from;
    };

    // Typed in CP437 where a CP437 message is shown: found in both character sets.
    query(
        [](Dialog& d) {
            EXPECT_EQ(d.control(r::kSearchFrom).encoding(), platform::Encoding::Cp437);
            d.edited(r::kSearchTo, "");
            d.edited(r::kSearchSubject, "");
            d.edited(r::kSearchFrom, "J\x81rgen");
        },
        [&](Dialog& d) {
            // The rows come in message order, and neither is converted: the same umlaut is two
            // bytes in the first and one in the second.
            EXPECT_EQ(fromOf(found(d)), (std::vector<std::string>{juergenUtf8, "J\x81rgen Schmidt"}));
            EXPECT_EQ(d.list(r::kResultsList).encodingAt(0), platform::Encoding::Utf8) << "shown as it is";
            EXPECT_EQ(d.list(r::kResultsList).encodingAt(1), platform::Encoding::Cp437);
            d.clicked(2);
        });

    // The names as the list holds them, each in its own character set; one chosen is the text.
    query(
        [&](Dialog& d) {
            platform::ListModel& names = d.list(r::kSearchFrom);
            const platform::ListIndex j = names.indexOfExact(juergenUtf8);
            // Without this stop a missing name would go on as index -1 into the calls below.
            ASSERT_GE(j, 0);
            EXPECT_EQ(names.encodingAt(j), platform::Encoding::Utf8);
            EXPECT_EQ(names.encodingAt(names.indexOfExact("J\x81rgen Schmidt")), platform::Encoding::Cp437);
            d.edited(r::kSearchTo, "");
            d.edited(r::kSearchSubject, "");
            d.selected(r::kSearchFrom, j);
            EXPECT_EQ(d.control(r::kSearchFrom).text(), juergenUtf8);
            EXPECT_EQ(d.control(r::kSearchFrom).encoding(), platform::Encoding::Utf8);
        },
        [&](Dialog& d) {
            // The full name was chosen, so Schmidt, who shares the first name, is not found this
            // time.
            EXPECT_EQ(fromOf(found(d)), (std::vector<std::string>{juergenUtf8}));
            d.clicked(2);
        });
    // The encoding is stored beside the text, since the bytes alone don't say how they are to be
    // read when the query is used again.
    EXPECT_EQ(h.window().run().query.fromEncoding, platform::Encoding::Utf8);

    // Shown a UTF-8 message, the first query of a run starts from its texts in UTF-8.
    h.window().run().query = search::QueryTexts{};
    h.host->choose(r::ctl::kMessageList, 1);
    query(
        [&](Dialog& d) {
            EXPECT_EQ(d.control(r::kSearchFrom).text(), juergenUtf8);
            EXPECT_EQ(d.control(r::kSearchFrom).encoding(), platform::Encoding::Utf8);
            EXPECT_EQ(d.control(r::kSearchSubject).encoding(), platform::Encoding::Utf8);
            d.edited(r::kSearchTo, "");
            d.edited(r::kSearchSubject, "");
        },
        [&](Dialog& d) {
            EXPECT_EQ(fromOf(found(d)), (std::vector<std::string>{juergenUtf8}));
            d.clicked(2);
        });
    // Typed there in UTF-8: found in CP437 too; a text the PC's set cannot hold only in UTF-8.
    const auto fromAlone = [](const std::string& text) {
        return [text](Dialog& d) {
            d.edited(r::kSearchTo, "");
            d.edited(r::kSearchSubject, "");
            d.edited(r::kSearchFrom, text);
        };
    };
    query(fromAlone("J\xC3\xBCrgen"), [&](Dialog& d) {
        EXPECT_EQ(fromOf(found(d)), (std::vector<std::string>{juergenUtf8, "J\x81rgen Schmidt"}));
        d.clicked(2);
    });
    // At most 24 bytes of a text, never a character cut in two.
    query(fromAlone("J\xC3\xBCrgen M\xC3\xBCller und sei\xC3\xBC"), [&](Dialog& d) { d.clicked(2); });
    EXPECT_EQ(h.window().run().query.from, "J\xC3\xBCrgen M\xC3\xBCller und sei")
        << "bytes 24 and 25 are one letter";
    query(fromAlone(eleniUtf8), [&](Dialog& d) {
        // The blank at the end is the padding blank that a one-word name keeps when it is cut at
        // its second blank.
        EXPECT_EQ(fromOf(found(d)), (std::vector<std::string>{eleniUtf8 + " "}));
        d.clicked(2);
    });
}

TEST_F(Search, TheQueryDialogOpensWithTheWholeLastQuery) {
    open({withBody("ANNE", "Fruit", {"apples"}), withBody("BOB", "Chat", {"pears"})});
    query(Ask().from("ANNE").body("apples").notAll({r::kSearchBodyOn}).matchEvery().everySource(),
          [](Dialog& d) { d.clicked(2); });
    // Moves on to BOB's message, so that a dialog filled from the shown message would differ from
    // one filled from the last query.
    h.host->command(r::ctl::kNext);
    // The checks sit inside the script and would pass unnoticed if the dialog never opened; the
    // flag proves that it did.
    bool seen = false;
    h.ui.onDialog("SEARCH", [&seen](Dialog& d) {
        seen = true;
        EXPECT_EQ(d.control(r::kSearchFrom).text(), "ANNE") << "not the sender of the message shown now";
        // Empty is a part of the last query like any other text: the row isn't filled up from the
        // shown message.
        EXPECT_EQ(d.control(r::kSearchTo).text(), "");
        EXPECT_EQ(d.control(r::kSearchSubject).text(), "");
        EXPECT_EQ(d.control(r::kSearchBody).text(), "apples");
        EXPECT_EQ(d.control(r::kSearchAll).checked(), 0);
        EXPECT_EQ(d.control(r::kSearchBodyOn).checked(), 1);
        EXPECT_EQ(d.control(r::kSearchFromOn).checked(), 0);
        EXPECT_EQ(d.control(r::kSearchAnd).checked(), 1);
        EXPECT_EQ(d.control(r::kSearchOr).checked(), 0);
        EXPECT_EQ(d.control(r::kSearchEverySource).checked(), 1);
        d.clicked(2);
    });
    h.host->command(r::ctl::kQuery);
    EXPECT_TRUE(seen);
    EXPECT_EQ(h.window().run().query.body, "apples") << "Cancel keeps the last query";
    EXPECT_TRUE(h.window().run().query.everySource);
}
