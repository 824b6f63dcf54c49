// Saving setup files where Windows differs: the replace is ReplaceFileW or MoveFileExW, and a
// save that is killed before it ends must leave the previous file and nothing else.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/atomic_file.h"
#include "setup/setup_file.h"
#include "setup_file_fixtures.h"
#include "support/temp_dir.h"

namespace {

std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// The save's temporary file, when there is one with at least `bytes` in it.
bool TemporaryFileIn(const std::filesystem::path& folder, std::uintmax_t bytes = 0) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::error_code error;
        if (entry.path().filename().string().rfind(".kvsave-", 0) == 0 &&
            std::filesystem::file_size(entry.path(), error) >= bytes && !error) {
            return true;
        }
    }
    return false;
}

TEST(SetupFile, ASaveKilledMidwayLeavesThePreviousFile) {
    CTemp_Dir dir;
    const std::string path = dir.File("keep.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(path, SampleRecord()));
    const std::vector<uint8_t> before = FileBytes(path);

    // A save of 256 MB is killed as soon as its temporary file has data in it.
    std::string line = "\"" KV_SAVE_CHILD_PATH "\" \"" + path + "\" 256";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessA(KV_SAVE_CHILD_PATH, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool started = false;
    while (!(started = TemporaryFileIn(dir.Path(), 1)) &&
           WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TerminateProcess(child.hProcess, 9);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    ASSERT_TRUE(started) << "the save ended before it could be killed";
    EXPECT_EQ(code, 9u) << "the save was killed, not finished";
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_FALSE(TemporaryFileIn(dir.Path())) << "the killed save's temporary file is left";
}

TEST(SetupFile, ASaveLeavesNoTemporaryFile) {
    CTemp_Dir dir;
    const std::string path = dir.File("a.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(path, SampleRecord()));  // a new file
    PARAM_KV other;
    ResetToDefaults(other, kModelKv8);
    ASSERT_TRUE(WriteSetupFile(path, other));  // over an existing one
    PARAM_KV read;
    ASSERT_EQ(ReadSetupFile(path, read), SetupReadResult::kAccepted);
    EXPECT_EQ(FileBytes(path).size(), 1696u);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(SetupFile, RefusesTargetsItCannotReplace) {
    CTemp_Dir dir;
    EXPECT_FALSE(WriteSetupFile(dir.Path().string(), SampleRecord()));
    EXPECT_FALSE(WriteSetupFile(dir.File("no-such-folder\\a.vlmw_kv"), SampleRecord()));
    EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

TEST(SetupFile, AReadOnlyFileIsRefusedAndKept) {
    CTemp_Dir dir;
    const std::string path = dir.File("locked.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(path, SampleRecord()));
    const std::vector<uint8_t> before = FileBytes(path);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    PARAM_KV other;
    ResetToDefaults(other, kModelKv8);
    EXPECT_FALSE(WriteSetupFile(path, other));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(SetupFile, AFileHeldOpenWithoutSharingIsNotReplacedAndNotLost) {
    CTemp_Dir dir;
    const std::string path = dir.File("held.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(path, SampleRecord()));
    const std::vector<uint8_t> before = FileBytes(path);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PARAM_KV other;
    ResetToDefaults(other, kModelKv8);
    const bool saved = WriteSetupFile(path, other);
    CloseHandle(held);
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes(path), before);
    // Wine's ReplaceFileW leaves a backup file of its own here; Windows does not.
    EXPECT_FALSE(TemporaryFileIn(dir.Path())) << "the temporary file is removed";
}

}  // namespace
