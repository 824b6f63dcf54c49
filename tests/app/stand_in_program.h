#pragma once

#include <QFile>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

// The serial test program as the program looks for it in its folder.
#ifdef _WIN32
inline constexpr const char* kStandInName = "LinkProber.exe";
#else
inline constexpr const char* kStandInName = "LinkProber";
#endif

// A stand-in for the serial test program in the program folder: it writes its arguments, one
// a line, to args.txt (all at once, so a reader never sees half of them).
inline void WriteArgumentRecorder(const CTemp_Dir& dir) {
    const std::string stand_in = dir.File(kStandInName);
    std::filesystem::copy_file(LINK_PROBER_STAND_IN_PATH, stand_in,
                               std::filesystem::copy_options::overwrite_existing);
    QFile::setPermissions(QString::fromStdString(stand_in),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The arguments of the last start joined by blanks, waiting a while for the detached program;
// empty when it did not run.
inline std::string RecordedArguments(const CTemp_Dir& dir,
                                     std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    const std::string file = dir.File("args.txt");
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!std::ifstream(file).good() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string all;
    {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            all += (all.empty() ? "" : " ") + line;
        }
    }
    // Closed first: Windows removes no file that is open.
    std::remove(file.c_str());
    return all;
}
