// kvctl's messages on standard error, and setup files read and written with the reason of a
// failure.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "comm/serial_fault_text.h"
#include "kvctl.h"
#include "setup/setup_file.h"

namespace {

// The system's reason for a failed file call, from errno as the call left it. Some failures
// come without one: a file that is there but is no regular file, a loop of links.
void PrintFileReason(const std::string& path, int error) {
    if (error != 0) {
        PrintError(path + ": " + std::strerror(error));
        return;
    }
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    if (status_error && status_error != std::errc::no_such_file_or_directory) {
        PrintError(path + ": " + status_error.message());
    } else if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        PrintError(path + ": not a regular file");
    }
}

}  // namespace

void PrintError(const std::string& text) {
    std::fprintf(stderr, "kvctl: %s\n", text.c_str());
}

void PrintFaultLine(int port, const SerialFault& fault) {
    if (fault.Failed()) {
        std::fprintf(stderr, "%s\n", FaultLine(port, fault).c_str());
    }
}

int UsageError(const std::string& text) {
    PrintError(text);
    return kExitUsage;
}

bool LoadSetupFile(const std::string& path, PARAM_KV& record) {
    errno = 0;
    const SetupReadResult result = ReadSetupFile(path, record);
    const int error = errno;
    switch (result) {
        case SetupReadResult::kAccepted:
            return true;
        case SetupReadResult::kCannotOpen:
            std::fprintf(stderr, "%s\n", OpenFailedMessage(path).c_str());
            PrintFileReason(path, error);
            return false;
        case SetupReadResult::kInvalid:
            std::fprintf(stderr, "%s\n", InvalidFileMessage(path).c_str());
            return false;
    }
    return false;
}

bool SaveSetupFile(const std::string& path, const PARAM_KV& record) {
    errno = 0;
    if (WriteSetupFile(path, record)) {
        return true;
    }
    const int error = errno;
    std::fprintf(stderr, "%s\n", SaveFailedMessage(path).c_str());
    PrintFileReason(path, error);
    return false;
}
