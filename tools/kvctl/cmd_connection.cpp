// kvctl find, read, send: the program's search and transfer, reporting on the terminal.

#include <csignal>
#include <cstdio>

#include "comm/kv_connection.h"
#include "comm/rs232.h"
#include "comm/rs232_link.h"
#include "kvctl.h"
#include "settings/qt_settings_store.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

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

// Parses "[--model kv4|kv8] [FILE]"; false on wrong usage.
bool ParseArgs(const KvctlArgs& given, bool wants_file, int& model, bool& model_given,
               std::string& file) {
    KvctlArgs args = given;
    int chosen = -1;
    if (!TakeModelOption(args, chosen)) {
        return false;
    }
    model_given = chosen != -1;
    if (model_given) {
        model = chosen;
    }
    if (args.size() != (wants_file ? 1u : 0u)) {
        return false;
    }
    if (wants_file) {
        file = args[0];
        return !file.empty() && !file.starts_with("-");
    }
    return true;
}

}  // namespace

int RunFind(const KvctlArgs& args) {
    int model = kModelKv8;
    bool model_given = false;
    std::string unused;
    if (!ParseArgs(args, false, model, model_given, unused)) {
        return UsageError();
    }
    Session session;
    if (!session.connection.Find(model)) {
        return kExitFailure;
    }
    PrintStatus(session.connection.Status());
    return kExitOk;
}

int RunRead(const KvctlArgs& args) {
    int model = kModelKv8;
    bool model_given = false;
    std::string file;
    if (!ParseArgs(args, true, model, model_given, file)) {
        return UsageError();
    }
    Session session;
    PARAM_KV record;
    ResetToDefaults(record, model);
    if (session.connection.ReadParameters(model, record) != TransferResult::kDone) {
        return kExitFailure;
    }
    if (!WriteSetupFile(file, record)) {
        std::fprintf(stderr, "%s\n", SaveFailedMessage(file).c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int RunSend(const KvctlArgs& args) {
    int model = kModelKv8;
    bool model_given = false;
    std::string file;
    if (!ParseArgs(args, true, model, model_given, file)) {
        return UsageError();
    }
    PARAM_KV record;
    if (!LoadSetupFile(file, record)) {
        return kExitFailure;
    }
    if (!model_given) {
        // As in the program, where the opened file's model becomes the current model.
        model = record.model_code == kModelKv8 ? kModelKv8 : kModelKv4;
    }
    Session session;
    return session.connection.SendParameters(model, record) == TransferResult::kDone ? kExitOk
                                                                                     : kExitFailure;
}
