#include <cstdio>

#include "comm/kv_connection.h"
#include "comm/serial_fault_text.h"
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

const char* ModelName(int model) {
    return model == kModelKv4 ? "Kv4" : "Kv8";
}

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
    if (!RefreshPortInventory(store_, devices_, inventory_)) {
        feedback_.ShowMessage(kNoSerialPortsMessage, MessageIcon::kExclamation, "");
    }
    port_faults_.fill(SerialFault{});
    link_.ReleasePort();
    return TryRemembered(model) || RunCandidates(model);
}

bool CKv_Connection::TryRemembered(int model) {
    const int port = store_.GetProfileInt(kSettingsSection, kComPortKey, kNoComPort);
    if (!UsablePort(inventory_, port)) {
        return false;
    }
    ConnectionSettings remembered;
    remembered.port.port = port;
    remembered.port.baud = store_.GetProfileInt(kSettingsSection, kBaudRateKey, 9600);
    remembered.port.parity = store_.GetProfileInt(kSettingsSection, kParityKey, 'N');
    remembered.port.data_bits = store_.GetProfileInt(kSettingsSection, kDataBitsKey, 8);
    remembered.port.stop_bits = store_.GetProfileInt(kSettingsSection, kStopBitsKey, 1);
    remembered.baud_code = store_.GetProfileInt(kSettingsSection, kBaudRateCodeKey, kBaud9600Code);
    remembered.comm_code = store_.GetProfileInt(kSettingsSection, kCommParamCodeKey, 0);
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
    SerialFault& kept = port_faults_[candidate.port - 1];
    const SerialFault fault = link_.LastFault();
    // The first of equally telling reasons stays: the earliest setting tried.
    if (!kept.Failed() || FaultRank(fault.kind) > FaultRank(kept.kind)) {
        kept = fault;
        if (!kept.Failed()) {
            kept.kind = SerialFaultKind::kNoReply;  // a link that could not say why
        }
    }
    return false;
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

bool CKv_Connection::RunCandidates(int model) {
    const int total = CountCandidates(inventory_);
    feedback_.OpenProgress(SearchTopLine(model));
    feedback_.SetProgress(0, total);
    int done = 0;
    for (int baud_code : kSearchBaudOrder) {
        if (!kHostBaudAllowed[baud_code]) {
            continue;
        }
        for (int port = 1; port <= kComPortCount; ++port) {
            if (!UsablePort(inventory_, port)) {
                continue;
            }
            for (int comm_code : kSearchCommOrder) {
                if (!kHostCommAllowed[comm_code]) {
                    continue;
                }
                PortSettings candidate = CodesToPortSettings(baud_code, comm_code);
                candidate.port = port;
                feedback_.SetProgressLine(CandidateLine(candidate));
                if (IdentifyAt(candidate, model)) {
                    settings_ = ConnectionSettings{candidate, baud_code, comm_code};
                    RememberConnection();
                    feedback_.CloseProgress();
                    return true;
                }
                feedback_.SetProgress(++done, total);
                if (feedback_.PumpAndCheckCancel()) {
                    feedback_.CloseProgress();
                    return false;
                }
            }
        }
    }
    link_.ResumePort();
    settings_.port.port = 0;
    feedback_.CloseProgress();
    return false;
}

// Written as one group, in this order, so that the next find starts with this connection.
void CKv_Connection::RememberConnection() {
    store_.WriteProfileInt(kSettingsSection, kComPortKey, settings_.port.port);
    RememberLineSettings();
}

// The six line keys alone: a send may move the host link, but not the port.
void CKv_Connection::RememberLineSettings() {
    store_.WriteProfileInt(kSettingsSection, kBaudRateKey, settings_.port.baud);
    store_.WriteProfileInt(kSettingsSection, kParityKey, settings_.port.parity);
    store_.WriteProfileInt(kSettingsSection, kDataBitsKey, settings_.port.data_bits);
    store_.WriteProfileInt(kSettingsSection, kStopBitsKey, settings_.port.stop_bits);
    store_.WriteProfileInt(kSettingsSection, kBaudRateCodeKey, settings_.baud_code);
    store_.WriteProfileInt(kSettingsSection, kCommParamCodeKey, settings_.comm_code);
}
