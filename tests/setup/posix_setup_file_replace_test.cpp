// Saves that replace an existing file: permissions, owners, links, and saves killed midway.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PARAM_KV RecordOf(int model) {
    PARAM_KV record;
    ResetToDefaults(record, model);
    return record;
}

std::vector<uint8_t> ImageOf(const PARAM_KV& record) {
    const SetupFileImage image = EncodeSetupFile(record);
    return {image.begin(), image.end()};
}

int TempFileCount(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().rfind(".kvsave-", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(SetupFileSave, RefusesAFileTheUserMayNotWrite) {
    CTemp_Dir dir;
    // A folder everyone may write, so that only the file's own permission can refuse.
    fs::permissions(dir.Path(), fs::perms::all);
    const bool as_root = geteuid() == 0;
    struct Case {
        const char* name;
        mode_t mode;  // 0: no file yet
        uid_t owner;
        bool saved;
    };
    // clang-format off
    const Case cases[] = {
        {"read-only, another user's",  0444, 0,            false},
        {"read-only, the user's own",  0444, kOrdinaryUid, false},
        {"writable only by its owner", 0644, 0,            false},
        {"the user's own, writable",   0644, kOrdinaryUid, true},
        {"writable by everyone",       0666, 0,            true},
        {"no file yet",                0,    0,            true},
    };
    // clang-format on
    const PARAM_KV old_record = RecordOf(kModelKv4);
    const PARAM_KV new_record = RecordOf(kModelKv8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!as_root && c.owner != kOrdinaryUid && c.mode != 0 && (c.mode & 0002) == 0) {
            continue;  // only root can give a file to another user
        }
        const std::string path = dir.File(std::string(c.name) + ".vlmw_kv");
        if (c.mode != 0) {
            ASSERT_TRUE(WriteSetupFile(path, old_record));
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
            if (as_root) {
                ASSERT_EQ(chown(path.c_str(), c.owner, kOrdinaryGid), 0);
            }
        }
        const std::optional<bool> saved =
            RunAsOrdinaryUser([&] { return WriteSetupFile(path, new_record); });
        if (!saved) {
            GTEST_SKIP() << "cannot run a save as an ordinary user";
        }
        EXPECT_EQ(*saved, c.saved);
        EXPECT_TRUE(FileBytes(path) == ImageOf(c.saved ? new_record : old_record))
            << (c.saved ? "the new setup is saved" : "the file is unchanged");
        if (c.mode != 0) {
            struct stat info {};
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.mode) << "the mode is kept";
        }
    }
    EXPECT_EQ(TempFileCount(dir.Path()), 0);
}

TEST(SetupFileSave, KeepsTheOwnerAndGroupItMaySet) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may keep another user's file in that user's name";
    }
    CTemp_Dir dir;
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    // clang-format off
    const Case cases[] = {
        {"another user and group", 0640, kOrdinaryUid, kOrdinaryGid},
        {"another group only",     0604, 0,            kOrdinaryGid},
        {"set-group-ID kept",      02660, kOrdinaryUid, kOrdinaryGid},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".vlmw_kv");
        ASSERT_TRUE(WriteSetupFile(path, RecordOf(kModelKv4)));
        ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(WriteSetupFile(path, RecordOf(kModelKv8)));
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_TRUE(FileBytes(path) == ImageOf(RecordOf(kModelKv8)));
    }
}

TEST(SetupFileSave, FollowsLinksToFilesNotYetThereAndRefusesLoops) {
    struct Link {
        const char* name;
        const char* to;
    };
    struct Case {
        const char* name;
        std::vector<Link> links;  // the first is the one saved to
        const char* written;      // the file that receives the setup, or nullptr for a refusal
        int reason;               // errno after a refusal
    };
    // clang-format off
    const Case cases[] = {
        {"pointing nowhere",           {{"a", "real"}},                      "real",  0},
        {"absolute, pointing nowhere", {{"a", "@/real"}},                    "real",  0},
        {"chain pointing nowhere",     {{"a", "b"}, {"b", "sub/../real"}},   "real",  0},
        {"into a missing folder",      {{"a", "missing/real"}},              nullptr, ENOENT},
        {"loop of two",                {{"a", "b"}, {"b", "a"}},             nullptr, ELOOP},
        {"to itself",                  {{"a", "a"}},                         nullptr, ELOOP},
        {"chain into a loop",          {{"a", "b"}, {"b", "c"}, {"c", "b"}}, nullptr, ELOOP},
    };
    // clang-format on
    const PARAM_KV record = RecordOf(kModelKv8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTemp_Dir dir;
        fs::create_directory(dir.Path() / "sub");
        for (const Link& link : c.links) {
            const std::string to =
                link.to[0] == '@' ? dir.Path().string() + (link.to + 1) : std::string(link.to);
            fs::create_symlink(to, dir.Path() / link.name);
        }
        errno = 0;
        const bool saved = WriteSetupFile(dir.File(c.links.front().name), record);
        const int reason = errno;
        EXPECT_EQ(saved, c.written != nullptr);
        if (c.written != nullptr) {
            EXPECT_TRUE(FileBytes(dir.File(c.written)) == ImageOf(record)) << c.written;
        } else {
            EXPECT_EQ(reason, c.reason) << std::strerror(reason);
        }
        for (const Link& link : c.links) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.Path() / link.name)))
                << link.name << " is still a link";
        }
        EXPECT_EQ(TempFileCount(dir.Path()), 0);
    }
}

// A save removes the temporary files of saves whose process has ended, and nothing else.
TEST(SetupFileSave, RemovesOnlyTheTemporaryFilesOfEndedSaves) {
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string dead = ".kvsave-" + std::to_string(ended) + "-";
    const std::string alive = ".kvsave-" + std::to_string(getppid()) + "-";
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {dead + "1", true},
        {dead + "XyZ123", true},
        {alive + "1", false},       // a save still running
        {".kvsave-AbC123", false},  // not named by a save of this kind
        {".kvsave-" + std::to_string(ended), false},
        {"kvsave-" + std::to_string(ended) + "-1", false},
        {"target.vlmw_kv.bak", false},
    };
    CTemp_Dir dir;
    for (const Case& c : cases) {
        std::ofstream(dir.File(c.name)) << "left over";
    }
    fs::create_directory(dir.Path() / (dead + "folder"));
    ASSERT_TRUE(WriteSetupFile(dir.File("target.vlmw_kv"), RecordOf(kModelKv8)));
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(dir.Path() / c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(dir.Path() / (dead + "folder"))) << "only files are removed";
}

// Saves one setup after another, alternating two records, until it is killed.
[[noreturn]] void SaveForever(const std::string& path, const PARAM_KV (&records)[2]) {
    for (unsigned i = 0;; ++i) {
        WriteSetupFile(path, records[i % 2]);
    }
}

TEST(SetupFileSave, SavesKilledAtRandomMomentsLeaveAWholeFileAndNoTemporaryFile) {
    constexpr int kKills = 40;
    CTemp_Dir dir;
    const std::string path = dir.File("target.vlmw_kv");
    const PARAM_KV records[2] = {RecordOf(kModelKv4), RecordOf(kModelKv8)};
    ASSERT_TRUE(WriteSetupFile(path, records[0]));
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> moment_us(0, 8000);
    for (int kill_number = 0; kill_number < kKills; ++kill_number) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveForever(path, records);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        PARAM_KV read{};
        ASSERT_EQ(ReadSetupFile(path, read), SetupReadResult::kAccepted) << "kill " << kill_number;
        EXPECT_TRUE(std::memcmp(&read, &records[0], sizeof read) == 0 ||
                    std::memcmp(&read, &records[1], sizeof read) == 0);
        // A kill between naming the finished file and renaming it may leave that one file;
        // the next save removes it.
        ASSERT_LE(TempFileCount(dir.Path()), 1) << "kill " << kill_number;
    }
    ASSERT_TRUE(WriteSetupFile(path, records[1]));
    EXPECT_EQ(TempFileCount(dir.Path()), 0);
}

}  // namespace
