#include "app/serial_test_program.h"

#include <filesystem>
#include <system_error>

namespace {
// POSIX builds of the test program carry no ".exe".
#ifdef _WIN32
constexpr bool kPosixNameToo = false;
constexpr const char* kLookedForName = kSerialTestProgramName;
#else
constexpr bool kPosixNameToo = true;
constexpr const char* kLookedForName = kSerialTestProgramPosixName;
#endif
}  // namespace

std::string SerialTestProgramFailure(const std::string& own_file_name) {
    return std::string(
               "Unable to load the communications test program LinkProber.  \n\n"
               "A copy of ") +
           kLookedForName + " must be located in the same folder as " + own_file_name + ".     ";
}

std::string SerialTestProgramPath(const std::string& program_folder) {
    const std::string windows_name = program_folder + kSerialTestProgramName;
    std::error_code error;
    const std::string posix_name = program_folder + kSerialTestProgramPosixName;
    if (kPosixNameToo && !std::filesystem::exists(windows_name, error) &&
        std::filesystem::exists(posix_name, error)) {
        return posix_name;
    }
    return windows_name;
}

std::vector<std::string> SerialTestProgramArguments(const ConnectionSettings& connection) {
    std::vector<std::string> arguments = {"-H", "-ATWSERIES"};
    const PortSettings& port = connection.port;
    if (port.port != 0) {
        arguments.push_back("-C" + std::to_string(port.port));
        arguments.push_back("-B" + std::to_string(port.baud));
        arguments.push_back(std::string("-P") + static_cast<char>(port.parity));
        arguments.push_back("-D" + std::to_string(port.data_bits));
        arguments.push_back("-S" + std::to_string(port.stop_bits));
    }
    return arguments;
}

std::string SerialTestProgramCommandLine(const std::string& path,
                                         const ConnectionSettings& connection) {
    std::string line = "\"" + path + "\"";
    for (const std::string& argument : SerialTestProgramArguments(connection)) {
        line += " " + argument;
    }
    return line;
}
