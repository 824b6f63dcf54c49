#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compare/setup_diff.h"
#include "platform/serial_fault.h"
#include "setup/param_kv.h"

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// diff and verify answer as diff(1) does: 0 equal, 1 different, 2 trouble.
inline constexpr int kExitDifferent = 1;
inline constexpr int kExitTrouble = 2;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as shells report Ctrl+C

// What each command was given on the command line.
struct NewOptions {
    int model = kModelKv8;
    bool force = false;
    std::string file;
};
struct ShowOptions {
    bool tsv = false;
    bool json = false;
    std::string file;
};
struct DiffOptions {
    bool json = false;
    std::string before;
    std::string after;
};
struct PortsOptions {
    bool tsv = false;
    std::vector<std::string> assign;  // COMn and the device path, or empty
    std::string unassign;             // COMn, or empty
};
struct SettingsOptions {
    bool tsv = false;
};
struct FindOptions {
    std::optional<int> model;
    bool tsv = false;
};
struct TransferOptions {
    std::optional<int> model;
    std::string file;
};
struct MonitorOptions {
    std::optional<int> model;
    std::string setup;      // decode by this setup file; empty: read the interface's setup
    double duration = 0;    // seconds; 0: until Ctrl+C
    std::size_t count = 0;  // readings; 0: no limit
    std::string csv;        // also write the readings here
};

int RunNew(const NewOptions& options);
int RunCheck(const std::string& file);
int RunShow(const ShowOptions& options);
int RunDiff(const DiffOptions& options);
int RunPorts(const PortsOptions& options);
int RunSettings(const SettingsOptions& options);
int RunFind(const FindOptions& options);
int RunRead(const TransferOptions& options);
int RunSend(const TransferOptions& options);
int RunVerify(const std::string& file);
int RunMonitor(const MonitorOptions& options);

// The differences one a line, or as a JSON array of objects.
void PrintDifferences(const std::vector<SetupDifference>& differences, bool as_json);

// Messages of kvctl's own, on standard error: "kvctl: " and the text.
void PrintError(const std::string& text);
// Why a port failed, on the line under the message, as the connection commands print it:
// "COM3 /dev/ttyUSB0: reason; hint". Nothing when the fault has no kind.
void PrintFaultLine(int port, const SerialFault& fault);
// A usage error found by a command after parsing: the message, and exit status 2.
int UsageError(const std::string& text);

// Reads a setup file; on failure prints the user's message and the system's reason.
bool LoadSetupFile(const std::string& path, PARAM_KV& record);
// Writes a setup file; on failure prints the user's message and the system's reason.
bool SaveSetupFile(const std::string& path, const PARAM_KV& record);
