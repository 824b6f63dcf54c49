#include <cstdio>
#include <memory>
#include <vector>

#include "comm/kv_connection.h"
#include "comm/serial_fault_text.h"
#include "comm/side_by_side_level.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"

namespace {

bool UsablePort(const PortInventory& inventory, int port) {
    return port >= 1 && port <= kComPortCount && inventory.usable[port - 1];
}

std::string TrimLeadingBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

int CountCandidates(const PortInventory& inventory) {
    int bauds = 0;
    for (int code : kSearchBaudOrder) {
        bauds += kHostBaudAllowed[code] ? 1 : 0;
    }
    int comms = 0;
    for (int code : kSearchCommOrder) {
        comms += kHostCommAllowed[code] ? 1 : 0;
    }
    int ports = 0;
    for (bool usable : inventory.usable) {
        ports += usable ? 1 : 0;
    }
    return bauds * ports * comms;
}

}  // namespace

std::string NotFoundMessage(int model) {
    return std::string("Cannot find an ") + ModelName(model) +
           " Interface connected to your PC.          ";
}

std::string SearchTopLine(int model) {
    return std::string("Searching for the ") + ModelName(model) +
           " Interface on the specified serial ports";
}

std::string CandidateLine(const PortSettings& candidate) {
    char text[80];
    std::snprintf(text, sizeof text, "Currently checking serial port COM%d @ %d baud",
                  static_cast<int>(candidate.port), static_cast<int>(candidate.baud));
    return text;
}

std::string CandidatesLine(const std::vector<int>& ports, int baud) {
    if (ports.size() == 1) {
        return CandidateLine(PortSettings{ports.front(), baud, 'N', 8, 1});
    }
    // Runs of three or more ports in a row are written first-last.
    std::string names;
    for (std::size_t first = 0; first < ports.size();) {
        std::size_t last = first;
        while (last + 1 < ports.size() && ports[last + 1] == ports[last] + 1) {
            ++last;
        }
        const bool run = last - first >= 2;
        names += (names.empty() ? "" : ", ") + ComPortName(ports[first]);
        if (run) {
            names += "-" + ComPortName(ports[last]);
        }
        first = run ? last + 1 : first + 1;
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, " @ %d baud", baud);
    return "Currently checking serial ports " + names + rate;
}

std::string CommunicationsLine(const PortSettings& settings) {
    char text[80];
    std::snprintf(text, sizeof text, "COM%d @ %s-%c-%d-%d", static_cast<int>(settings.port),
                  BaudText(settings.baud), static_cast<char>(settings.parity),
                  static_cast<int>(settings.data_bits), static_cast<int>(settings.stop_bits));
    return text;
}

StatusLines StatusFromBanner(const PortSettings& settings, const BannerValues& banner, int model) {
    StatusLines status;
    status.communications = CommunicationsLine(settings);
    if (banner.Complete()) {
        status.model_number =
            banner.model_number + (model == kModelKv4 ? "  (4+1 ports)" : "  (8+1 ports)");
        status.serial_number = banner.serial_number;
        status.firmware_version = TrimLeadingBlanks(banner.firmware_version) + "  (" +
                                  TrimLeadingBlanks(banner.firmware_date) + ")";
    }
    return status;
}

CKv_Connection::CKv_Connection(CSettings_Store& store, CKv_Link& link,
                               CConnection_Feedback& feedback, SerialDeviceSource devices)
    : store_(store), link_(link), feedback_(feedback), devices_(std::move(devices)) {
    settings_.port.port = 0;
}

void CKv_Connection::Forget() {
    connected_ = false;
    status_ = StatusLines{};
}

bool CKv_Connection::Find(int model) {
    Forget();
    if (!Search(model)) {
        link_.ResumePort();
        feedback_.ShowMessage(NotFoundMessage(model), MessageIcon::kExclamation,
                              SearchFailureDetails());
        settings_.port.port = 0;
        return false;
    }
    CWait_Cursor wait(feedback_);
    connected_ = true;
    const BannerValues banner = link_.ReadBanner();
    status_ = StatusFromBanner(settings_.port, banner, model);
    const SerialFault banner_fault = link_.LastFault();
    if (banner_fault.Failed()) {
        feedback_.ShowRemark(FaultLine(settings_.port.port, banner_fault));
    }
    link_.ResumePort();
    return true;
}

bool CKv_Connection::Search(int model) {
    CWait_Cursor wait(feedback_);
    // The inventory and the connection found reach the store in one write, before Find ends.
    CSettings_Batch batch(store_);
    if (!RefreshPortInventory(store_, devices_, inventory_)) {
        feedback_.ShowMessage(kNoSerialPortsMessage, MessageIcon::kExclamation, "");
    }
    port_faults_.fill(SerialFault{});
    link_.ReleasePort();
    return TryRemembered(model) || RunCandidates(model);
}

ConnectionSettings RememberedConnection(const CSettings_Store& store) {
    ConnectionSettings remembered;
    remembered.port.port = ReadInteger(store, Setting::kComPort);
    remembered.port.baud = ReadInteger(store, Setting::kBaudRate);
    remembered.port.parity = ReadInteger(store, Setting::kParity);
    remembered.port.data_bits = ReadInteger(store, Setting::kDataBits);
    remembered.port.stop_bits = ReadInteger(store, Setting::kStopBits);
    remembered.baud_code = ReadInteger(store, Setting::kBaudRateCode);
    remembered.comm_code = ReadInteger(store, Setting::kCommParamCode);
    return remembered;
}

void RememberConnection(CSettings_Store& store, const ConnectionSettings& connection) {
    WriteInteger(store, Setting::kComPort, connection.port.port);
    RememberLineSettings(store, connection);
}

void RememberLineSettings(CSettings_Store& store, const ConnectionSettings& connection) {
    WriteInteger(store, Setting::kBaudRate, connection.port.baud);
    WriteInteger(store, Setting::kParity, connection.port.parity);
    WriteInteger(store, Setting::kDataBits, connection.port.data_bits);
    WriteInteger(store, Setting::kStopBits, connection.port.stop_bits);
    WriteInteger(store, Setting::kBaudRateCode, connection.baud_code);
    WriteInteger(store, Setting::kCommParamCode, connection.comm_code);
}

bool CKv_Connection::TryRemembered(int model) {
    const int port = ReadInteger(store_, Setting::kComPort);
    if (!UsablePort(inventory_, port)) {
        return false;
    }
    const ConnectionSettings remembered = RememberedConnection(store_);
    if (!IdentifyAt(remembered.port, model)) {
        return false;
    }
    settings_ = remembered;
    return true;
}

bool CKv_Connection::IdentifyAt(const PortSettings& candidate, int model) {
    if (link_.Identify(candidate, model)) {
        return true;
    }
    KeepFault(candidate.port, link_.LastFault());
    return false;
}

void CKv_Connection::KeepFault(int port, const SerialFault& fault) {
    SerialFault& kept = port_faults_[port - 1];
    // The first of equally telling reasons stays: the earliest setting tried.
    if (!kept.Failed() || FaultRank(fault.kind) > FaultRank(kept.kind)) {
        kept = fault;
        if (!kept.Failed()) {
            kept.kind = SerialFaultKind::kNoReply;  // a link that could not say why
        }
    }
}

std::string CKv_Connection::SearchFailureDetails() const {
    std::string details;
    for (int port = 1; port <= kComPortCount; ++port) {
        if (port_faults_[port - 1].Failed()) {
            details += (details.empty() ? "" : "\n") + FaultLine(port, port_faults_[port - 1]);
        }
    }
    return details;
}

std::string CKv_Connection::ExchangeFailureDetails() const {
    const SerialFault fault = link_.LastFault();
    return fault.Failed() ? FaultLine(settings_.port.port, fault) : "";
}

std::string CKv_Connection::SendFailureDetails() const {
    // The device went away part way: the interface never had the accept byte, or it cannot be
    // told whether it had it.
    const bool removed = link_.LastFault().kind == SerialFaultKind::kDeviceRemoved;
    return ExchangeFailureDetails() + (removed ? std::string("\n") + kOldSetupMayRemain : "");
}

bool CKv_Connection::RunCandidates(int model) {
    const int total = CountCandidates(inventory_);
    feedback_.OpenProgress(SearchTopLine(model));
    feedback_.SetProgress(0, total);
    std::vector<int> ports;
    for (int port = 1; port <= kComPortCount; ++port) {
        if (UsablePort(inventory_, port)) {
            ports.push_back(port);
        }
    }
    int done = 0;
    SearchEnd end = SearchEnd::kExhausted;
    for (int baud_code : kSearchBaudOrder) {
        if (!kHostBaudAllowed[baud_code] || end != SearchEnd::kExhausted) {
            continue;
        }
        end = side_by_side_ && ports.size() > 1
                  ? RunLevelSideBySide(baud_code, ports, model, total, done)
                  : RunLevelOneAtATime(baud_code, ports, model, total, done);
    }
    if (end == SearchEnd::kExhausted) {
        link_.ResumePort();
        settings_.port.port = 0;
    }
    feedback_.CloseProgress();
    return end == SearchEnd::kFound;
}

CKv_Connection::SearchEnd CKv_Connection::RunLevelOneAtATime(int baud_code,
                                                             const std::vector<int>& ports,
                                                             int model, int total, int& done) {
    for (int port : ports) {
        for (int comm_code : kSearchCommOrder) {
            if (!kHostCommAllowed[comm_code]) {
                continue;
            }
            PortSettings candidate = CodesToPortSettings(baud_code, comm_code);
            candidate.port = port;
            feedback_.SetProgressLine(CandidateLine(candidate));
            if (IdentifyAt(candidate, model)) {
                Found(ConnectionSettings{candidate, baud_code, comm_code});
                return SearchEnd::kFound;
            }
            feedback_.SetProgress(++done, total);
            if (feedback_.PumpAndCheckCancel()) {
                return SearchEnd::kCancelled;
            }
        }
    }
    return SearchEnd::kExhausted;
}

CKv_Connection::SearchEnd CKv_Connection::RunLevelSideBySide(int baud_code,
                                                             const std::vector<int>& ports,
                                                             int model, int total, int& done) {
    std::vector<std::unique_ptr<CKv_Probe>> probes;
    for (int port : ports) {
        probes.push_back(link_.OpenProbe(port));
        if (!probes.back()) {
            return RunLevelOneAtATime(baud_code, ports, model, total, done);
        }
    }
    std::vector<PortSettings> candidates;
    std::vector<int> comm_codes;
    for (int comm_code : kSearchCommOrder) {
        if (kHostCommAllowed[comm_code]) {
            candidates.push_back(CodesToPortSettings(baud_code, comm_code));
            comm_codes.push_back(comm_code);
        }
    }
    if (candidates.empty()) {
        return SearchEnd::kExhausted;
    }
    feedback_.SetProgressLine(CandidatesLine(ports, candidates.front().baud));
    CSide_By_Side_Level level(std::move(probes), candidates, model);
    bool cancelled = false;
    int shown = 0;
    // The window stays alive and Cancel is seen while the probes run.
    while (!level.WaitForEnd(kSideBySidePumpInterval)) {
        const int failures = level.Failures();
        if (failures != shown) {
            shown = failures;
            feedback_.SetProgress(done + shown, total);
        }
        if (!cancelled && feedback_.PumpAndCheckCancel()) {
            cancelled = true;
            level.Cancel();
        }
    }
    // Each port's reasons in the order its candidates were tried, as one at a time keeps them.
    for (std::size_t index = 0; index < level.ProbeCount(); ++index) {
        for (const SerialFault& fault : level.Faults(index)) {
            KeepFault(ports[index], fault);
        }
    }
    if (cancelled) {
        return SearchEnd::kCancelled;
    }
    // Every failure counted, as one at a time counts them, the winner's level included.
    if (level.Failures() != shown) {
        feedback_.SetProgress(done + level.Failures(), total);
    }
    const CSide_By_Side_Level::Winner winner = level.Result();
    if (winner.found) {
        link_.TakeProbe(level.Probe(winner.probe));
        PortSettings found = candidates[winner.candidate];
        found.port = ports[winner.probe];
        Found(ConnectionSettings{found, baud_code, comm_codes[winner.candidate]});
        return SearchEnd::kFound;
    }
    done += level.Failures();
    return feedback_.PumpAndCheckCancel() ? SearchEnd::kCancelled : SearchEnd::kExhausted;
}

void CKv_Connection::Found(const ConnectionSettings& found) {
    settings_ = found;
    RememberConnection(store_, settings_);
}
