#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "comm/rs232.h"
#include "support/background_process.h"
#include "support/temp_dir.h"

// kvsim on a pseudo-terminal, reached as COM1 through the link it makes.
class KvsimTest : public ::testing::Test {
public:
    static constexpr int32_t kPort = 1;

protected:
    void StartKvsim(std::vector<std::string> args) {
        args.insert(args.begin(), {"--link", Link(), "--log", LogPath()});
        ASSERT_TRUE(kvsim_.Start(KVSIM_PATH, args, dir_.File("kvsim.out")));
        ASSERT_TRUE(kvsim_.WaitForPath(Link())) << Slurp(dir_.File("kvsim.out"));
        port_.SetDevicePathLookup([this](int32_t) { return Link(); });
    }

    std::string Link() const { return dir_.File("kv"); }
    std::string LogPath() const { return dir_.File("kvsim.log"); }
    std::string Log() const { return Slurp(LogPath()); }

    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CTemp_Dir dir_;
    CBackground_Process kvsim_;
    CRS232 port_;
};
