#include "search/Search.h"

#include <gtest/gtest.h>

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

struct Search : ::testing::Test {
    Search() { readyForPackets(h, {"trekdoor.wav", "you_rang.wav"}); }
    void open(const std::vector<Msg>& msgs, const std::string& user = "NOBODY") {
        openInbox(h, msgs, user, {{"0", "Main"}});
    }
    // The query dialog with the texts changed as given (empty: left as they start), then OK;
    // the results dialog then runs `results`.
    void query(std::function<void(Dialog&)> edit, std::function<void(Dialog&)> results) {
        h.ui.onDialog("SEARCH", [edit](Dialog& d) {
            if (edit) edit(d);
            d.clicked(1);
        });
        h.ui.onDialog("RESULTS", std::move(results));
        h.host->command(r::ctl::kQuery);
    }
    // A query by the From text alone.
    void queryFrom(const std::string& from, std::function<void(Dialog&)> results) {
        query(
            [from](Dialog& d) {
                d.edited(r::kSearchTo, "");
                d.edited(r::kSearchSubject, "");
                d.edited(r::kSearchFrom, from);
            },
            std::move(results));
    }
    static std::vector<std::string> found(Dialog& d) { return d.list(r::kResultsList).items(); }
    std::string subjectShown() {
        return platform::text::trimTrailingBlanks(
            h.window().run().reader.current.fields[CurrentMessage::kSubject]);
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
        EXPECT_EQ(d.control(r::kSearchFrom).text(), "JOHN DOE");
        EXPECT_EQ(d.control(r::kSearchTo).text(), "ALL");
        EXPECT_EQ(d.control(r::kSearchSubject).text(), "Hello");
        EXPECT_EQ(d.control(r::kSearchBody).text(), "Not yet functional");
        EXPECT_EQ(d.control(r::kSearchAll).checked(), 1);
        EXPECT_EQ(d.control(r::kSearchOr).checked(), 1);
        EXPECT_EQ(d.control(r::kSearchAnd).checked(), 0);
        EXPECT_EQ(d.list(r::kSearchFrom).items(), d.list(r::kSearchTo).items());
        EXPECT_EQ(d.list(r::kSearchFrom).count(), 7);
        EXPECT_EQ(d.list(r::kSearchSubject).count(), 5);
        EXPECT_EQ(d.list(r::kSearchBody).count(), 0);
        d.clicked(r::kSearchHelp);
        d.clicked(1);
    });
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Search Results");
        ASSERT_EQ(found(d).size(), 3u);
        EXPECT_EQ(found(d)[0].substr(0, 15), "JOHN DOE > ALL ");
        EXPECT_EQ(found(d)[1].substr(0, 20), "CARL  > JOHN DOE : Q") << "a From text found in the To part";
        EXPECT_EQ(found(d)[2].substr(0, 10), "DORA  > EV");
        EXPECT_EQ(d.list(r::kResultsList).selectedIndex(), 0);
        d.clicked(2);
    });
    h.host->command(r::ctl::kQuery);
    EXPECT_EQ(h.sound.played(), (std::vector<std::string>{"trekdoor.wav", "you_rang.wav"}));
    EXPECT_EQ(h.ui.boxTexts().at(0).rfind("SEARCH QUERY lets you search the present", 0), 0u);
    EXPECT_EQ(h.window().run().query.to, "ALL");
}

TEST_F(Search, CaseCountsAndNamesAreCutAtTheirSecondBlank) {
    open({msg("JOHN Q PUBLIC", "ALL", "one"), msg("SOMEONE", "ALL", "two")});
    queryFrom("JOHN Q PUBLIC", [](Dialog& d) {
        EXPECT_TRUE(found(d).empty()) << "the line holds JOHN Q only";
        d.clicked(1);
    });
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
    ASSERT_TRUE(h.window().run().reader.personalView());
    queryFrom("SAME SENDER", [](Dialog& d) {
        ASSERT_EQ(found(d).size(), 2u);
        EXPECT_EQ(found(d)[0].substr(0, 24), found(d)[1].substr(0, 24));
        d.selected(r::kResultsList, 1);
        d.clicked(1);
    });
    EXPECT_EQ(subjectShown(), "Same subject, part two");
    EXPECT_EQ(h.window().run().reader.position(), 3);
    EXPECT_FALSE(h.window().run().reader.personalView()) << "shown at its place among all messages";
}

TEST_F(Search, RecalledResultsSearchTheSourceNowOpenWithTheirOwnTexts) {
    open({msg("ANNE", "ALL", "inbox one"), msg("BOB", "ALL", "inbox two")});
    queryFrom("ANNE", [](Dialog& d) { d.clicked(2); });
    h.home.write("Old.db", messageFile({msg("ANNE", "CARL", "kept one"), msg("ANNE", "DAN", "kept two"),
                                        msg("EVE", "FRED", "kept three")},
                                       "Old"));
    h.window().intake().buildSourceList();
    h.host->choose(r::ctl::kSourceList, h.window().run().lists.sources.indexOfExact("Old"));
    h.host->command(r::ctl::kNew);  // composing changes the header's To, not the query
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        EXPECT_EQ(found(d).size(), 2u);
        d.clicked(r::kResultsView);
        d.clicked(1);
    });
    h.host->command(r::ctl::kResults);
    EXPECT_EQ(h.ui.boxTexts().back(), "\r\n\r\n\r\n");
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
    const auto before = h.window().run().reader.position();
    h.host->command(r::ctl::kResults);
    EXPECT_EQ(h.window().run().reader.position(), before);
    query([](Dialog& d) { d.edited(r::kSearchTo, std::string(40, 'T')); }, [](Dialog& d) { d.clicked(2); });
    EXPECT_EQ(h.window().run().query.to, std::string(24, 'T')) << "cut to 24";
}

TEST(SearchMatch, FindsEachMatchingLineOnceInListOrder) {
    platform::ListModel lines;
    for (int i = 0; i < 1000; ++i)
        lines.insert(-1, "USER" + std::to_string(i) + " > ALL  : Subject " + std::to_string(i));
    search::Query q;
    q.from = "USER99 ";
    q.subject = "Subject 500";
    EXPECT_EQ(search::match(lines, q), (std::vector<int>{99, 500}));
}
