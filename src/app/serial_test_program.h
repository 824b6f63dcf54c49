#pragma once

#include <string>
#include <vector>

#include "setup/port_settings.h"

inline constexpr const char* kSerialTestProgramTitlePrefix = "Velmorrow LinkProber";
inline constexpr const char* kSerialTestProgramName = "LinkProber.exe";
inline constexpr const char* kSerialTestProgramPosixName = "LinkProber";
inline constexpr const char* kSerialTestProgramFailure =
    "Unable to load the communications test program LinkProber.  \n\n"
    "A copy of LinkProber.exe must be located in the same folder as Kv_Interface_Setup.exe.     ";

// The serial test program in the program's folder: "LinkProber.exe", or on POSIX systems
// "LinkProber" when only that one is there.
std::string SerialTestProgramPath(const std::string& program_folder);

// Its arguments: -H -ATWSERIES, then the connection's line settings when one is known (a port
// number other than 0).
std::vector<std::string> SerialTestProgramArguments(const ConnectionSettings& connection);
// The whole command line as it is started: the quoted path, then each switch after a blank.
std::string SerialTestProgramCommandLine(const std::string& path,
                                         const ConnectionSettings& connection);
