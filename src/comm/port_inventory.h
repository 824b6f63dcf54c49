#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "setup/settings_keys.h"

// The serial ports COM1 to COM24 that exist on the computer and that the user lets the
// interface search use. Index n-1 is COMn.

struct PortInventory {
    std::array<bool, kComPortCount> installed{};
    std::array<std::string, kComPortCount> descriptions;  // the device path of an installed port
    std::array<bool, kComPortCount> usable{};
};

// The serial device map (Setting::kSerialDevice): a device keeps its number across runs;
// entries written by hand are honoured as they stand.

inline constexpr const char* kNoSerialPortsMessage =
    "There are no serial ports installed on this computer.     ";
inline constexpr const char* kSelectOnePortMessage = "You must select 1 serial port.     ";

// Where the scan learns of devices; the platform's by default, a fixed list in tests.
struct SerialDeviceSource {
    std::function<std::vector<std::string>()> list_devices;
    std::function<bool(const std::string&)> device_exists;
    // A device that is no port for the interface (the system console, say) unless the user
    // assigned it by hand.
    std::function<bool(const std::string&)> left_out = [](const std::string&) { return false; };
};
SerialDeviceSource PlatformSerialDevices();

// "COMn" for port n.
std::string ComPortName(int port);

// The first COM number no installed device has, where a device can be assigned by hand; 1 when
// every number is taken.
int FirstFreeComPort(const PortInventory& inventory);

// The device path the map gives COMn; empty when it names none.
std::string DevicePathOfPort(const CSettings_Store& store, int port);

// Whether the user assigned COMn's device by hand.
bool AssignedByHand(const CSettings_Store& store, int port);

enum class AssignResult {
    kAssigned,
    kNoSuchPort,      // not COM1 to COM24
    kPortInUse,       // an installed device has that number already
    kNoSuchDevice,    // the path names no device
    kAlreadyAssigned  // the device has another number already
};
// Assigns the device at `path` to COMn by hand: the number must be free (no installed device
// has it) and the device must exist and have no other number. Nothing is stored on failure.
// `other_port` receives the number a device already has.
AssignResult AssignSerialDevice(CSettings_Store& store, const SerialDeviceSource& source, int port,
                                const std::string& path, int* other_port = nullptr);
// What the user reads when an assignment is refused.
std::string AssignFailureMessage(AssignResult result, int port, const std::string& path,
                                 int other_port);
// Removes a hand-made assignment; false (and nothing changed) for any other entry.
bool RemoveSerialDevice(CSettings_Store& store, int port);
// What the user reads when there is no hand-made assignment to remove.
std::string RemoveFailureMessage(int port);
// "COM3" to 3; 0 for any other text.
int ComPortNumber(const std::string& name);

// Gives every device found that the map does not hold yet the lowest free COM number and
// writes it to the map. Devices beyond COM24 find no number and are left out.
void UpdateSerialDeviceMap(CSettings_Store& store, const SerialDeviceSource& source);

// Rebuilds the installed flags and descriptions: COMn is installed when the map names a
// device for it, that device exists, and it is not left out (the console, say) or the user
// assigned it by hand. False when no port at all is installed, the case in
// which the user sees kNoSerialPortsMessage.
bool ScanSerialPorts(CSettings_Store& store, const SerialDeviceSource& source,
                     PortInventory& inventory);

// Merges the scan with "InstalledPorts" and "UsePorts", rewrites both and sets the usable
// flags.
void UpdatePortSettings(CSettings_Store& store, PortInventory& inventory);

// Scan, then merge: what runs when the document is created, when the Available Serial Ports
// dialog opens and when a search starts. Returns the scan's result.
bool RefreshPortInventory(CSettings_Store& store, const SerialDeviceSource& source,
                          PortInventory& inventory);

// OK in the Available Serial Ports dialog.
enum class PortChoiceResult {
    kStored,        // at least one box ticked: the ticks became the usable ports
    kNothingToUse,  // no port installed: closed without a change
    kMustSelect,    // ports installed but none ticked: kSelectOnePortMessage, stay open
};
PortChoiceResult ApplyPortChoice(CSettings_Store& store, PortInventory& inventory,
                                 const std::array<bool, kComPortCount>& ticked);
