// kvctl monitor: the readings the interface sends, one line each, and optionally a CSV file.

#include <chrono>
#include <cstdio>
#include <vector>

#include "comm/port_inventory.h"
#include "comm/rs232.h"
#include "interrupt.h"
#include "monitor.h"
#include "readings/reading_csv.h"
#include "readings/reading_log.h"
#include "readings/reading_monitor.h"
#include "setup/param_ops.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest one wait for bytes lasts, so that Ctrl+C and the duration are noticed in time.
constexpr std::chrono::milliseconds kLongestWait{200};

// The setup the readings are decoded by: the file given, else the interface's own.
bool ChooseSetup(CKv_Connection& connection, const MonitorOptions& options, PARAM_KV& record,
                 int& model) {
    if (!options.setup.empty()) {
        if (!LoadSetupFile(options.setup, record)) {
            return false;
        }
        model = options.model.value_or(ModelOfRecord(record));
        return true;
    }
    model = options.model.value_or(kModelKv8);
    ResetToDefaults(record, model);
    return connection.ReadParameters(model, record) == TransferResult::kDone;
}

// The connection just used, else the remembered one, else the one a find gives.
bool ChoosePort(CSettings_Store& store, CKv_Connection& connection, int model,
                PortSettings& settings) {
    if (connection.Connected()) {
        settings = connection.Settings().port;
        return true;
    }
    const ConnectionSettings remembered = RememberedConnection(store);
    if (remembered.port.port >= 1 && remembered.port.port <= kComPortCount) {
        settings = remembered.port;
        return true;
    }
    if (!connection.Find(model)) {
        return false;
    }
    settings = connection.Settings().port;
    return true;
}

class CMonitor_Output {
public:
    CMonitor_Output(const PARAM_KV& record, int model) : record_(record), model_(model) {}

    bool OpenCsv(const std::string& path) {
        if (!csv_.Open(path)) {
            PrintError("cannot write " + path + ": " + csv_.Reason());
            return false;
        }
        return true;
    }

    void Write(const std::vector<DecodedPacket>& packets) {
        const LogClock::time_point now = LogClock::now();
        for (const DecodedPacket& packet : packets) {
            std::printf("%s\n", TerminalLine(record_, model_, now, packet).c_str());
            if (csv_.IsOpen()) {
                csv_.Write(CsvReadingOf(now, packet));
            }
        }
        std::fflush(stdout);
        if (csv_.IsOpen()) {
            csv_.Flush();
        }
    }

    // Closes the file; false, with the reason of the write that failed, when it failed.
    bool CloseCsv() { return csv_.Close(); }
    std::string CsvReason() const { return csv_.Reason(); }

private:
    const PARAM_KV& record_;
    int model_;
    CReading_Csv_File csv_;
};

}  // namespace

int MonitorReadings(CSettings_Store& store, CKv_Link& link, CKv_Connection& connection,
                    const MonitorOptions& options) {
    PARAM_KV record;
    int model = kModelKv8;
    PortSettings settings;
    if (!ChooseSetup(connection, options, record, model) ||
        !ChoosePort(store, connection, model, settings)) {
        return kExitFailure;
    }
    CMonitor_Output output(record, model);
    if (!options.csv.empty() && !output.OpenCsv(options.csv)) {
        return kExitFailure;
    }
    CRS232 port;
    port.SetDevicePathLookup([&store](int32_t number) { return DevicePathOfPort(store, number); });
    CReading_Monitor monitor(port, record, model);
    link.ReleasePort();
    if (!monitor.Open(settings)) {
        link.ResumePort();
        PrintError("cannot open " + CommunicationsLine(settings));
        PrintFaultLine(settings.port, monitor.Fault());
        return kExitFailure;
    }
    std::fprintf(stderr, "Monitoring %s; Ctrl+C ends.\n", CommunicationsLine(settings).c_str());
    const Clock::time_point end =
        options.duration > 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(options.duration))
                             : Clock::time_point::max();
    std::size_t shown = 0;
    std::vector<DecodedPacket> packets;
    BeginCancellableWork();  // Ctrl+C ends the monitor as the duration does
    while (!InterruptRequested() && Clock::now() < end && !monitor.Lost() &&
           (options.count == 0 || shown < options.count)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        packets.clear();
        monitor.Read(std::min(kLongestWait, left), packets);
        if (options.count != 0 && shown + packets.size() > options.count) {
            packets.resize(options.count - shown);
        }
        shown += packets.size();
        output.Write(packets);
    }
    EndCancellableWork();
    const bool lost = monitor.Lost();
    const SerialFault fault = monitor.Fault();
    monitor.Close();
    link.ResumePort();
    if (lost) {
        PrintError("the port was lost");
        PrintFaultLine(settings.port, fault);
        return kExitFailure;
    }
    if (!output.CloseCsv()) {
        PrintError("cannot write " + options.csv + ": " + output.CsvReason());
        return kExitFailure;
    }
    return kExitOk;
}
