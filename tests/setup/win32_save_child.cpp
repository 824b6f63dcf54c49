// Saves a large file through the platform's atomic replace, so that a test can kill it midway:
//   kv_save_child PATH MEGABYTES
#include <cstdlib>
#include <vector>

#include "platform/atomic_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::vector<uint8_t> data(std::strtoul(argv[2], nullptr, 10) << 20, 0x5A);
    return ReplaceFileContents(argv[1], data.data(), data.size()) ? 0 : 1;
}
