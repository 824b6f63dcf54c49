// kvctl find, read, send, verify: the program's search and transfer, reporting on the terminal.

#include <cstdio>

#include "comm/kv_connection.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "interrupt.h"
#include "kvctl.h"
#include "monitor.h"
#include "settings/user_settings.h"
#include "setup/param_ops.h"
#include "terminal_feedback.h"

namespace {

constexpr const char* kInterfaceHoldsSetup = "The interface holds this setup.";

// Everything one command needs: the program's settings store, the driver and the connection.
struct Session {
    std::unique_ptr<CSettings_Store> store = OpenUserSettings();
    CRS232 port;
    CRS232_Link link{port, *store};
    CTerminal_Feedback feedback;
    CKv_Connection connection{*store, link, feedback};
};

void PrintStatus(const StatusLines& status) {
    std::printf("Communications   = %s\n", status.communications.c_str());
    std::printf("Model number     = %s\n", status.model_number.c_str());
    std::printf("Serial number    = %s\n", status.serial_number.c_str());
    std::printf("Firmware version = %s\n", status.firmware_version.c_str());
}

void PrintStatusTsv(const StatusLines& status) {
    std::printf("Communications\tModel number\tSerial number\tFirmware version\n");
    std::printf("%s\t%s\t%s\t%s\n", status.communications.c_str(), status.model_number.c_str(),
                status.serial_number.c_str(), status.firmware_version.c_str());
}

// A search cancelled with Ctrl+C ends the command, whatever it was.
int Failed() {
    if (InterruptRequested()) {
        PrintError("cancelled");
        return kExitInterrupted;
    }
    return kExitFailure;
}

const char* ModelOption(int model) {
    return model == kModelKv8 ? "kv8" : "kv4";
}

}  // namespace

int RunFind(const FindOptions& options) {
    Session session;
    if (!session.connection.Find(options.model.value_or(kModelKv8))) {
        return Failed();
    }
    if (options.tsv) {
        PrintStatusTsv(session.connection.Status());
    } else {
        PrintStatus(session.connection.Status());
    }
    return kExitOk;
}

int RunRead(const TransferOptions& options) {
    const int model = options.model.value_or(kModelKv8);
    Session session;
    PARAM_KV record;
    ResetToDefaults(record, model);
    if (session.connection.ReadParameters(model, record) != TransferResult::kDone) {
        return Failed();
    }
    return SaveSetupFile(options.file, record) ? kExitOk : kExitFailure;
}

// The search looks for the model of the record it sends, as the program does once it has
// opened the file: a --model that names the other one is a mistake, not a choice.
int RunSend(const TransferOptions& options) {
    PARAM_KV record;
    if (!LoadSetupFile(options.file, record)) {
        return kExitFailure;
    }
    const int model = ModelOfRecord(record);
    if (options.model && *options.model != model) {
        return UsageError(std::string("--model ") + ModelOption(*options.model) + " contradicts " +
                          options.file + ", which holds a " + ModelName(model) + " setup");
    }
    Session session;
    if (session.connection.SendParameters(model, record) != TransferResult::kDone) {
        return Failed();
    }
    return kExitOk;
}

// Reads the interface as read does and compares what it holds with the file as a send of the
// file would leave it. Nothing is written: not the file, not the interface.
int RunVerify(const std::string& file) {
    PARAM_KV expected;
    if (!LoadSetupFile(file, expected)) {
        return kExitTrouble;
    }
    const int model = ModelOfRecord(expected);
    NormalizeParams(expected, model);
    Session session;
    PARAM_KV held = expected;
    if (session.connection.ReadInterfaceSetup(model, held) != TransferResult::kDone) {
        return InterruptRequested() ? Failed() : kExitTrouble;
    }
    const std::vector<SetupDifference> differences = CompareSetups(expected, held);
    if (differences.empty()) {
        std::printf("%s\n", kInterfaceHoldsSetup);
        return kExitOk;
    }
    PrintDifferences(differences, false);
    return kExitDifferent;
}

int RunMonitor(const MonitorOptions& options) {
    Session session;
    const int status = MonitorReadings(*session.store, session.link, session.connection, options);
    return status == kExitFailure ? Failed() : status;
}
