// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempHome.h"

using platform::InstanceCheck;
using platform::InstanceLock;
using testing_support::TempHome;

namespace {
const std::string kUid = std::to_string(::getuid());

// A lock file named for the program and a home, in the directory given.
void expectLockIn(const InstanceLock& lock, const std::string& dir) {
    const std::string path = lock.path();
    EXPECT_TRUE(path.starts_with(dir + "/qv-")) << path;
    EXPECT_TRUE(path.ends_with(".lock")) << path;
    EXPECT_EQ(path.find('/', dir.size() + 1), std::string::npos)
        << "the home is no part of the name: " << path;
    EXPECT_EQ(lock.socketPath(), path.substr(0, path.size() - 5) + ".socket") << "beside it";
}
}  // namespace

TEST(InstanceLock, AnotherCopyIsToldOnlyWhenItHoldsTheLock) {
    TempHome runtime;
    TempHome home;
    ::chmod(runtime.path().c_str(), 0700);
    InstanceLock first("qv", home.path(), runtime.path(), "/nonexistent");
    ASSERT_TRUE(first.acquired());
    expectLockIn(first, runtime.path());
    InstanceLock second("qv", home.path(), runtime.path(), "/nonexistent");
    EXPECT_EQ(second.check().state, InstanceCheck::State::AnotherRuns);
}

// One copy per home: a copy on another home runs as its own, with and without a runtime
// directory; the same home by another name is the same home.
TEST(InstanceLock, EachHomeHasALockOfItsOwnAndTheSameHomeByAnyNameTheSame) {
    TempHome runtime;
    ::chmod(runtime.path().c_str(), 0700);
    TempHome homes;
    homes.makeDir("A");
    homes.makeDir("J\xfcrgen");
    ASSERT_EQ(::symlink((homes / "A").c_str(), (homes / "link").c_str()), 0);
    for (const std::string& run : {runtime.path(), std::string()}) {
        const std::string dir = run.empty() ? homes / ("qv-" + kUid) : run;
        InstanceLock a("qv", homes / "A", run, homes.path());
        InstanceLock latin("qv", homes / "J\xfcrgen", run, homes.path());
        ASSERT_TRUE(a.acquired()) << a.check().why;
        EXPECT_TRUE(latin.acquired()) << "another home, another copy: " << latin.check().why;
        expectLockIn(a, dir);
        expectLockIn(latin, dir);
        EXPECT_NE(a.path(), latin.path());
        for (const std::string& same : {homes / "link", homes / "J\xfcrgen/../A", homes / "A/"}) {
            InstanceLock again("qv", same, run, homes.path());
            EXPECT_EQ(again.check().state, InstanceCheck::State::AnotherRuns) << same;
        }
    }
}

TEST(InstanceLock, WithoutARuntimeDirectoryTheLockLivesInADirectoryOfTheUsersOwn) {
    TempHome base;
    for (const std::string& runtime : {std::string(), base / "missing", base / "open"}) {
        base.makeDir("open");
        ::chmod((base / "open").c_str(), 0777);  // others may enter: not the user's own
        InstanceLock lock("qv", base.path(), runtime, base.path());
        ASSERT_TRUE(lock.acquired()) << runtime << ": " << lock.check().why;
        expectLockIn(lock, base / ("qv-" + kUid));
        struct stat st {};
        ASSERT_EQ(::stat((base / ("qv-" + kUid)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(InstanceLock, ALockThatCannotBeTakenLeavesTheGuardOffAndSaysWhy) {
    TempHome base;
    // Another user made the directory first: it is not taken for ours, and nobody is locked out.
    base.makeDir("qv-" + kUid);
    ::chmod((base / ("qv-" + kUid)).c_str(), 0777);
    InstanceLock planted("qv", base.path(), "", base.path());
    EXPECT_FALSE(planted.acquired());
    EXPECT_EQ(planted.check().state, InstanceCheck::State::Unknown);
    EXPECT_EQ(planted.check().why, (base / ("qv-" + kUid)) + " is not a directory of this user's own");
    // No place for a directory at all.
    base.write("afile", "x");
    InstanceLock nowhere("qv", base.path(), "", base / "afile");
    EXPECT_EQ(nowhere.check().state, InstanceCheck::State::Unknown);
    EXPECT_EQ(nowhere.check().why, (base / ("afile/qv-" + kUid)) + ": Not a directory");
    // A lock file that is a link is not followed.
    TempHome runtime;
    ::chmod(runtime.path().c_str(), 0700);
    const std::string lockPath = InstanceLock("qv", base.path(), runtime.path(), "").path();
    ::unlink(lockPath.c_str());
    ASSERT_EQ(::symlink((base / "afile").c_str(), lockPath.c_str()), 0);
    InstanceLock linked("qv", base.path(), runtime.path(), base / "afile");
    EXPECT_EQ(linked.check().state, InstanceCheck::State::Unknown);
    EXPECT_EQ(linked.check().why.find(lockPath + ": "), 0u) << linked.check().why;
}
