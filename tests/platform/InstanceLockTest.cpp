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
}

TEST(InstanceLock, AnotherCopyIsToldOnlyWhenItHoldsTheLock) {
    TempHome runtime;
    ::chmod(runtime.path().c_str(), 0700);
    InstanceLock first("qv", runtime.path(), "/nonexistent");
    ASSERT_TRUE(first.acquired());
    EXPECT_EQ(first.path(), runtime / "qv.lock");
    InstanceLock second("qv", runtime.path(), "/nonexistent");
    EXPECT_EQ(second.check().state, InstanceCheck::State::AnotherRuns);
}

TEST(InstanceLock, WithoutARuntimeDirectoryTheLockLivesInADirectoryOfTheUsersOwn) {
    TempHome base;
    for (const std::string& runtime : {std::string(), base / "missing", base / "open"}) {
        base.makeDir("open");
        ::chmod((base / "open").c_str(), 0777);  // others may enter: not the user's own
        InstanceLock lock("qv", runtime, base.path());
        ASSERT_TRUE(lock.acquired()) << runtime << ": " << lock.check().why;
        EXPECT_EQ(lock.path(), base / ("qv-" + kUid + "/qv.lock")) << runtime;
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
    InstanceLock planted("qv", "", base.path());
    EXPECT_FALSE(planted.acquired());
    EXPECT_EQ(planted.check().state, InstanceCheck::State::Unknown);
    EXPECT_EQ(planted.check().why, (base / ("qv-" + kUid)) + " is not a directory of this user's own");
    // No place for a directory at all.
    base.write("afile", "x");
    InstanceLock nowhere("qv", "", base / "afile");
    EXPECT_EQ(nowhere.check().state, InstanceCheck::State::Unknown);
    EXPECT_EQ(nowhere.check().why, (base / ("afile/qv-" + kUid)) + ": Not a directory");
    // A lock file that is a link is not followed.
    TempHome runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ASSERT_EQ(::symlink((base / "afile").c_str(), (runtime / "qv.lock").c_str()), 0);
    InstanceLock linked("qv", runtime.path(), base / "afile");
    EXPECT_EQ(linked.check().state, InstanceCheck::State::Unknown);
    EXPECT_NE(linked.check().why.find("qv.lock: "), std::string::npos) << linked.check().why;
}
