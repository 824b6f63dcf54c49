// kvctl find, read, send: the program's search and transfer, reporting on the terminal.

#include <csignal>
#include <cstdio>

#include "comm/kv_connection.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "kvctl.h"
#include "settings/qt_settings_store.h"
#include "setup/param_ops.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
    g_interrupted = 1;
}

// Progress and failures go to standard error; Ctrl+C is the Cancel button of the search.
class CTerminal_Feedback : public CConnection_Feedback {
public:
    void BeginWait() override {}
    void EndWait() override {}
    void ShowMessage(const std::string& text, MessageIcon icon) override {
        std::fprintf(icon == MessageIcon::kInformation ? stdout : stderr, "%s\n", text.c_str());
    }
    void OpenProgress(const std::string& top_line) override {
        last_percent_ = -1;
        g_interrupted = 0;
        previous_handler_ = std::signal(SIGINT, OnInterrupt);
        std::fprintf(stderr, "%s\n", top_line.c_str());
    }
    void SetProgressLine(const std::string& second_line) override {
        std::fprintf(stderr, "%s\n", second_line.c_str());
    }
    void SetProgress(int done, int total) override {
        const int percent = ProgressPercent(done, total);
        if (percent != last_percent_) {
            last_percent_ = percent;
            std::fprintf(stderr, "%3d%%\n", percent);
        }
    }
    bool PumpAndCheckCancel() override { return g_interrupted != 0; }
    void CloseProgress() override { std::signal(SIGINT, previous_handler_); }

private:
    int last_percent_ = -1;
    void (*previous_handler_)(int) = SIG_DFL;
};

// Everything one command needs: the program's settings store, the driver and the connection.
struct Session {
    CQt_Settings_Store store;
    CRS232 port;
    CRS232_Link link{port, store};
    CTerminal_Feedback feedback;
    CKv_Connection connection{store, link, feedback};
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

const char* ModelOption(int model) {
    return model == kModelKv8 ? "kv8" : "kv4";
}

}  // namespace

int RunFind(const FindOptions& options) {
    Session session;
    if (!session.connection.Find(options.model.value_or(kModelKv8))) {
        return kExitFailure;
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
        return kExitFailure;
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
    return session.connection.SendParameters(model, record) == TransferResult::kDone ? kExitOk
                                                                                     : kExitFailure;
}
