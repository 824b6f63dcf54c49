// kvctl and setup files where POSIX systems differ: symbolic links.

#include <gtest/gtest.h>

#include <filesystem>

#include "setup/setup_file.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

TEST(KvctlNew, KeepsAFileThatADanglingLinkNames) {
    CTemp_Dir dir;
    // Writing through the link would create the file it names.
    const std::string link = dir.File("link.vlmw_kv");
    std::filesystem::create_symlink(dir.File("elsewhere.vlmw_kv"), link);
    EXPECT_EQ(RunCommand(KVCTL_PATH, {"new", link}).exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.vlmw_kv")));
}

TEST(KvctlNew, NamesALoopOfLinksAsTheReasonOfASaveFailure) {
    CTemp_Dir dir;
    const std::string loop = dir.File("loop.vlmw_kv");
    std::filesystem::create_symlink(dir.File("back.vlmw_kv"), loop);
    std::filesystem::create_symlink(loop, dir.File("back.vlmw_kv"));
    const CommandResult result = RunCommand(KVCTL_PATH, {"new", "--force", loop});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.err.starts_with(SaveFailedMessage(loop) + "\n")) << result.err;
    EXPECT_TRUE(result.err.ends_with("\nkvctl: " + loop + ": Too many levels of symbolic links\n"))
        << result.err;
}

}  // namespace
