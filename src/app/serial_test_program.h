#pragma once

#include <string>
#include <vector>

#include "setup/port_settings.h"

inline constexpr const char* kSerialTestProgramName = "LinkProber.exe";
inline constexpr const char* kSerialTestProgramPosixName = "LinkProber";

// The message when the serial test program cannot be started. It names the test program as it
// is looked for on this system and this program's own file name (`own_file_name`), so the user
// knows which file to put where.
std::string SerialTestProgramFailure(const std::string& own_file_name);

// The serial test program in the program's folder: "LinkProber.exe", or on POSIX systems
// "LinkProber" when only that one is there.
std::string SerialTestProgramPath(const std::string& program_folder);

// Its arguments: -H -ATWSERIES, then the connection's line settings when one is known (a port
// number other than 0).
std::vector<std::string> SerialTestProgramArguments(const ConnectionSettings& connection);
// The whole command line as it is started: the quoted path, then each switch after a blank.
std::string SerialTestProgramCommandLine(const std::string& path,
                                         const ConnectionSettings& connection);
