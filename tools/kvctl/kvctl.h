#pragma once

#include <string>
#include <vector>

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

using KvctlArgs = std::vector<std::string>;

struct KvctlCommand {
    const char* name;
    const char* usage;  // the arguments, as shown in the usage text
    int (*run)(const KvctlArgs& args);
};

// Takes "--model kv4|kv8" out of `args`; false when the option is malformed.
bool TakeModelOption(KvctlArgs& args, int& model);
// Takes a flag such as "--tsv" out of `args`; true when it was there.
bool TakeFlag(KvctlArgs& args, const char* flag);
// Prints the usage text to standard error and returns kExitUsage.
int UsageError();

// Reads a setup file; on failure prints the user's message to standard error.
struct PARAM_KV;
bool LoadSetupFile(const std::string& path, PARAM_KV& record);

int RunNew(const KvctlArgs& args);
int RunCheck(const KvctlArgs& args);
int RunShow(const KvctlArgs& args);
int RunPorts(const KvctlArgs& args);
int RunFind(const KvctlArgs& args);
int RunRead(const KvctlArgs& args);
int RunSend(const KvctlArgs& args);
