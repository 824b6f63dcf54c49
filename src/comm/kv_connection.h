#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "comm/connection_feedback.h"
#include "comm/kv_link.h"
#include "comm/port_inventory.h"
#include "setup/param_kv.h"
#include "setup/port_settings.h"
#include "setup/settings_keys.h"

// Search order: baud codes and communication parameter codes, each filtered by what the host
// link allows (9600, 4800, 2400, 19200, 1200; N-8-1, E-7-1). Ports go from COM1 up.
inline constexpr int kSearchBaudOrder[] = {5, 4, 3, 7, 2, 6, 8, 9, 10, 1, 0};
inline constexpr int kSearchCommOrder[] = {0, 1, 2, 3, 4, 5};

// The connection the settings store remembers, with the defaults for missing keys; its port
// is kNoComPort when none was found yet.
ConnectionSettings RememberedConnection(const CSettings_Store& store);
// Remembers a connection as a find leaves it: the seven keys as one group, in this order, so
// that the next find starts with it.
void RememberConnection(CSettings_Store& store, const ConnectionSettings& connection);
// The six line keys alone: a send may move the host link, but not the port.
void RememberLineSettings(CSettings_Store& store, const ConnectionSettings& connection);

// The four lines of the connection status box; all empty while not connected.
struct StatusLines {
    std::string communications;
    std::string model_number;
    std::string serial_number;
    std::string firmware_version;

    bool operator==(const StatusLines&) const = default;
};

enum class TransferResult {
    kNotFound,  // the find failed and has shown its message
    kFailed,    // the exchange failed; the record is as it was
    kDone,
};

// Under a send that failed because the device went away mid-way.
inline constexpr const char* kOldSetupMayRemain = "The interface may still hold its old setup.";

std::string NotFoundMessage(int model);
std::string SearchTopLine(int model);
std::string CandidateLine(const PortSettings& candidate);
// The second line while several ports are checked at once: "Currently checking serial ports
// COM1-COM4, COM7 @ 9600 baud". For one port it is CandidateLine.
std::string CandidatesLine(const std::vector<int>& ports, int baud);
// How often the window is kept alive while ports are checked side by side.
inline constexpr std::chrono::milliseconds kSideBySidePumpInterval{50};
// "COM1 @ 9600-N-8-1", "COM2 @ 19.2K-E-7-1".
std::string CommunicationsLine(const PortSettings& settings);
StatusLines StatusFromBanner(const PortSettings& settings, const BannerValues& banner, int model);

// The connection to the interface as the main view holds it: the settings of the last
// successful find, the connected flag and the status box. Find, Disconnect, Read and Send
// run here; the view only commits the grid's edit first and shows the result.
// Its members live in two files: the search, the fault lines and the remembered connection in
// interface_search.cpp; ReadParameters and SendParameters in parameter_transfer.cpp.
class CKv_Connection {
public:
    CKv_Connection(CSettings_Store& store, CKv_Link& link, CConnection_Feedback& feedback,
                   SerialDeviceSource devices = PlatformSerialDevices());

    // Find: the remembered connection first, then every usable port at every allowed
    // host-link setting. True when the interface of the model answered.
    bool Find(int model);
    // The search alone, as Find runs it; the port is left open on success.
    bool Search(int model);
    // Whether a full search checks the usable ports side by side, each on a probe of its own
    // (where the link offers probes), or one at a time. Both find the same interface.
    void SetSideBySide(bool side_by_side) { side_by_side_ = side_by_side; }
    // Forgets the connection: Disconnect of the current model, and a model switch.
    void Forget();

    // Finds the interface, then reads its setup: the record is replaced whole only when both
    // dumps agree. `show_record` runs once the record is replaced, before the outcome is
    // reported, so the user reads the message over the setup it speaks of.
    TransferResult ReadParameters(int model, PARAM_KV& record,
                                  const std::function<void()>& show_record = {});
    // The same find and read, reporting a failure but not the success: for a caller that
    // compares the setup read with another instead of taking it.
    TransferResult ReadInterfaceSetup(int model, PARAM_KV& record,
                                      const std::function<void()>& show_record = {});
    // Finds the interface, normalises the record and sends it; on success the connection and
    // the settings store follow the host link the record names.
    TransferResult SendParameters(int model, PARAM_KV& record);

    bool Connected() const { return connected_; }
    const ConnectionSettings& Settings() const { return settings_; }
    const StatusLines& Status() const { return status_; }
    const PortInventory& Inventory() const { return inventory_; }
    // Why each port failed in the last search, the most telling reason of its candidates;
    // no kind for a port that was not tried. Index n-1 is COMn.
    const std::array<SerialFault, kComPortCount>& PortFaults() const { return port_faults_; }
    // One line per port that failed, as the not-found message's details show them.
    std::string SearchFailureDetails() const;

private:
    bool TryRemembered(int model);
    enum class SearchEnd { kFound, kCancelled, kExhausted };
    bool RunCandidates(int model);
    // One baud rate on every usable port: the candidates in the search's order, or every port
    // at once with the same winner.
    SearchEnd RunLevelOneAtATime(int baud_code, const std::vector<int>& ports, int model, int total,
                                 int& done);
    SearchEnd RunLevelSideBySide(int baud_code, const std::vector<int>& ports, int model, int total,
                                 int& done);
    void Found(const ConnectionSettings& found);
    // Keeps the reason a candidate of the port failed when it tells more than the one kept.
    void KeepFault(int port, const SerialFault& fault);
    // Identifies at one candidate and keeps the reason when it fails.
    bool IdentifyAt(const PortSettings& candidate, int model);
    // The reason the last transfer exchange failed, as a line of the failure message's details.
    std::string ExchangeFailureDetails() const;
    // The same for a send, and whether the interface may still hold its old setup.
    std::string SendFailureDetails() const;

    CSettings_Store& store_;
    CKv_Link& link_;
    CConnection_Feedback& feedback_;
    SerialDeviceSource devices_;
    PortInventory inventory_;
    ConnectionSettings settings_;
    bool connected_ = false;
    bool side_by_side_ = true;
    StatusLines status_;
    std::array<SerialFault, kComPortCount> port_faults_{};
};
