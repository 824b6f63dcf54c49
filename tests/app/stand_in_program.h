#pragma once

#include <QFile>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

// A stand-in for the serial test program in the program folder: it writes its arguments, one
// a line, to args.txt (all at once, so a reader never sees half of them).
inline void WriteArgumentRecorder(const CTemp_Dir& dir) {
    const std::string script = dir.File("LinkProber");
    const std::string partial = dir.File("args.tmp");
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                          << partial << "\"\nmv \"" << partial << "\" \"" << dir.File("args.txt")
                          << "\"\n";
    QFile::setPermissions(QString::fromStdString(script),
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
    std::ifstream in(file);
    std::string line;
    std::string all;
    while (std::getline(in, line)) {
        all += (all.empty() ? "" : " ") + line;
    }
    std::remove(file.c_str());
    return all;
}
