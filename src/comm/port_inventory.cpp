#include "comm/port_inventory.h"

#include <filesystem>
#include <system_error>

#include "platform/serial_device_map.h"

namespace {

// Two names of one device (a by-id link and its node, say) count as the same device.
bool SameDevice(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// A device node kept before its stable link was seen (udev makes the by-id link a moment after
// the node) gives way to the link: the node's name goes to the next adapter plugged in, the
// link follows this one wherever it comes back.
bool StableNameOf(const std::string& entry, const std::string& device) {
    std::error_code entry_error;
    std::error_code device_error;
    return entry != device && !std::filesystem::is_symlink(entry, entry_error) &&
           std::filesystem::is_symlink(device, device_error) && SameDevice(entry, device);
}

std::array<std::string, kComPortCount> ReadDeviceMap(const CSettings_Store& store) {
    std::array<std::string, kComPortCount> map;
    for (int port = 1; port <= kComPortCount; ++port) {
        map[port - 1] = ReadText(store, Setting::kSerialDevice, port);
    }
    return map;
}

std::string FlagsText(const std::array<bool, kComPortCount>& flags) {
    std::string text;
    for (bool flag : flags) {
        text += flag ? '1' : '0';
    }
    return text;
}

bool AnySet(const std::array<bool, kComPortCount>& flags) {
    for (bool flag : flags) {
        if (flag) {
            return true;
        }
    }
    return false;
}

}  // namespace

SerialDeviceSource PlatformSerialDevices() {
    return {ListSerialDevices, SerialDeviceExists, SerialDeviceLeftOut};
}

std::string ComPortName(int port) {
    return "COM" + std::to_string(port);
}

int FirstFreeComPort(const PortInventory& inventory) {
    for (int index = 0; index < kComPortCount; ++index) {
        if (!inventory.installed[index]) {
            return index + 1;
        }
    }
    return 1;
}

std::string DevicePathOfPort(const CSettings_Store& store, int port) {
    if (port < 1 || port > kComPortCount) {
        return "";
    }
    return ReadText(store, Setting::kSerialDevice, port);
}

bool AssignedByHand(const CSettings_Store& store, int port) {
    const std::string marks = ReadText(store, Setting::kAssignedByHand);
    return port >= 1 && port <= static_cast<int>(marks.size()) && marks[port - 1] == '1';
}

namespace {

void MarkByHand(CSettings_Store& store, int port, bool by_hand) {
    std::string marks = ReadText(store, Setting::kAssignedByHand);
    marks.resize(kComPortCount, '0');
    marks[port - 1] = by_hand ? '1' : '0';
    WriteText(store, Setting::kAssignedByHand, marks);
}

}  // namespace

int ComPortNumber(const std::string& name) {
    if (name.size() < 4 || name.size() > 5 ||
        (name.compare(0, 3, "COM") != 0 && name.compare(0, 3, "com") != 0)) {
        return 0;
    }
    const std::string digits = name.substr(3);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') {
        return 0;
    }
    const int port = std::stoi(digits);
    return port <= kComPortCount ? port : 0;
}

AssignResult AssignSerialDevice(CSettings_Store& store, const SerialDeviceSource& source, int port,
                                const std::string& path, int* other_port) {
    if (port < 1 || port > kComPortCount) {
        return AssignResult::kNoSuchPort;
    }
    if (path.empty() || !source.device_exists(path)) {
        return AssignResult::kNoSuchDevice;
    }
    const std::array<std::string, kComPortCount> map = ReadDeviceMap(store);
    for (int index = 0; index < kComPortCount; ++index) {
        if (index != port - 1 && !map[index].empty() && SameDevice(map[index], path)) {
            if (other_port != nullptr) {
                *other_port = index + 1;
            }
            return AssignResult::kAlreadyAssigned;
        }
    }
    const std::string& current = map[port - 1];
    if (!current.empty() && !SameDevice(current, path) && source.device_exists(current)) {
        return AssignResult::kPortInUse;
    }
    WriteText(store, Setting::kSerialDevice, path, port);
    MarkByHand(store, port, true);
    return AssignResult::kAssigned;
}

std::string AssignFailureMessage(AssignResult result, int port, const std::string& path,
                                 int other_port) {
    switch (result) {
        case AssignResult::kAssigned:
            return "";
        case AssignResult::kNoSuchPort:
            return "Only COM1 to COM24 can be assigned.";
        case AssignResult::kPortInUse:
            return ComPortName(port) + " already belongs to an installed device.";
        case AssignResult::kNoSuchDevice:
            return "The device " + path + " does not exist.";
        case AssignResult::kAlreadyAssigned:
            return "The device " + path + " is already " + ComPortName(other_port) + ".";
    }
    return "";
}

std::string RemoveFailureMessage(int port) {
    return ComPortName(port) + " has no device assigned by hand.";
}

bool RemoveSerialDevice(CSettings_Store& store, int port) {
    if (!AssignedByHand(store, port)) {
        return false;
    }
    WriteText(store, Setting::kSerialDevice, "", port);
    MarkByHand(store, port, false);
    return true;
}

void UpdateSerialDeviceMap(CSettings_Store& store, const SerialDeviceSource& source) {
    std::array<std::string, kComPortCount> map = ReadDeviceMap(store);
    for (const std::string& device : source.list_devices()) {
        bool known = false;
        for (const std::string& entry : map) {
            known = known || entry == device;
        }
        for (int port = 1; port <= kComPortCount && !known; ++port) {
            const std::string& entry = map[port - 1];
            if (!entry.empty() && !AssignedByHand(store, port) && StableNameOf(entry, device)) {
                map[port - 1] = device;
                WriteText(store, Setting::kSerialDevice, device, port);
            }
            known = !entry.empty() && SameDevice(entry, device);
        }
        if (known) {
            continue;
        }
        // A port the system numbers itself (COMn on Windows) keeps its own number.
        const int system_port = SystemPortNumber(device);
        if (system_port >= 1 && system_port <= kComPortCount) {
            map[system_port - 1] = device;
            WriteText(store, Setting::kSerialDevice, device, system_port);
            continue;
        }
        for (int port = 1; port <= kComPortCount; ++port) {
            if (map[port - 1].empty()) {
                map[port - 1] = device;
                WriteText(store, Setting::kSerialDevice, device, port);
                break;
            }
        }
    }
}

bool ScanSerialPorts(CSettings_Store& store, const SerialDeviceSource& source,
                     PortInventory& inventory) {
    inventory.installed.fill(false);
    inventory.descriptions.fill("");
    UpdateSerialDeviceMap(store, source);
    const std::array<std::string, kComPortCount> map = ReadDeviceMap(store);
    for (int index = 0; index < kComPortCount; ++index) {
        if (!map[index].empty() && source.device_exists(map[index]) &&
            (!source.left_out(map[index]) || AssignedByHand(store, index + 1))) {
            inventory.installed[index] = true;
            inventory.descriptions[index] = map[index];
        }
    }
    return AnySet(inventory.installed);
}

void UpdatePortSettings(CSettings_Store& store, PortInventory& inventory) {
    const std::string old_installed = ReadText(store, Setting::kInstalledPorts);
    WriteText(store, Setting::kInstalledPorts, FlagsText(inventory.installed));
    const std::string use = ReadText(store, Setting::kUsePorts);
    if (use.size() == kComPortCount) {
        for (std::size_t index = 0; index < kComPortCount; ++index) {
            // A port that has appeared since the last merge is offered at once.
            const bool appeared = index < old_installed.size() && old_installed[index] == '0';
            inventory.usable[index] = inventory.installed[index] && (use[index] == '1' || appeared);
        }
        if (!AnySet(inventory.usable)) {
            inventory.usable = inventory.installed;
        }
    } else {
        inventory.usable = inventory.installed;
    }
    WriteText(store, Setting::kUsePorts, FlagsText(inventory.usable));
}

bool RefreshPortInventory(CSettings_Store& store, const SerialDeviceSource& source,
                          PortInventory& inventory) {
    const bool found = ScanSerialPorts(store, source, inventory);
    UpdatePortSettings(store, inventory);
    return found;
}

PortChoiceResult ApplyPortChoice(CSettings_Store& store, PortInventory& inventory,
                                 const std::array<bool, kComPortCount>& ticked) {
    std::array<bool, kComPortCount> chosen{};
    for (int index = 0; index < kComPortCount; ++index) {
        chosen[index] = ticked[index] && inventory.installed[index];  // disabled boxes count not
    }
    if (AnySet(chosen)) {
        inventory.usable = chosen;
        WriteText(store, Setting::kUsePorts, FlagsText(chosen));
        return PortChoiceResult::kStored;
    }
    return AnySet(inventory.installed) ? PortChoiceResult::kMustSelect
                                       : PortChoiceResult::kNothingToUse;
}
