// Saves killed with SIGKILL at random moments: how often the target was broken and how many
// temporary files were left behind. Each round starts a process that saves two setups in
// turn, kills it after a random time, and looks at the folder.
// Usage: bench_killed_saves [kills] [folder]

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "setup/param_ops.h"
#include "setup/setup_file.h"

namespace {

namespace fs = std::filesystem;

int TempFileCount(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().rfind(".kvsave-", 0) == 0 ? 1 : 0;
    }
    return count;
}

bool HoldsOneOf(const std::string& path, const PARAM_KV (&records)[2]) {
    PARAM_KV read{};
    return ReadSetupFile(path, read) == SetupReadResult::kAccepted &&
           (std::memcmp(&read, &records[0], sizeof read) == 0 ||
            std::memcmp(&read, &records[1], sizeof read) == 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 200;
    std::string folder =
        argc > 2 ? argv[2] : (fs::temp_directory_path() / "kvkill-XXXXXX").string();
    if (argc <= 2 && mkdtemp(folder.data()) == nullptr) {
        std::perror("bench_killed_saves: mkdtemp");
        return 1;
    }
    const std::string path = folder + "/target.vlmw_kv";
    PARAM_KV records[2];
    ResetToDefaults(records[0], kModelKv4);
    ResetToDefaults(records[1], kModelKv8);
    if (!WriteSetupFile(path, records[0])) {
        std::fprintf(stderr, "bench_killed_saves: cannot save in %s\n", folder.c_str());
        return 1;
    }
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment_us(0, 20000);
    int broken = 0;
    int rounds_with_leftovers = 0;
    int most_left = 0;
    for (int round = 0; round < kills; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            for (unsigned i = 0;; ++i) {
                WriteSetupFile(path, records[i % 2]);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        broken += HoldsOneOf(path, records) ? 0 : 1;
        const int left = TempFileCount(folder);
        rounds_with_leftovers += left > 0 ? 1 : 0;
        most_left = std::max(most_left, left);
    }
    const int left_at_end = TempFileCount(folder);
    WriteSetupFile(path, records[0]);
    std::printf("kills                          %d\n", kills);
    std::printf("broken targets                 %d\n", broken);
    std::printf("kills followed by a temp file  %d (at most %d at once)\n", rounds_with_leftovers,
                most_left);
    std::printf("temp files after the last kill %d\n", left_at_end);
    std::printf("temp files after one more save %d\n", TempFileCount(folder));
    if (argc <= 2) {
        fs::remove_all(folder);
    }
    return 0;
}
