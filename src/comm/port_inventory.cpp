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

std::array<std::string, kComPortCount> ReadDeviceMap(const CSettings_Store& store) {
    std::array<std::string, kComPortCount> map;
    for (int port = 1; port <= kComPortCount; ++port) {
        map[port - 1] = store.GetProfileString(kSerialDeviceMapSection, ComPortName(port), "");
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
    return {ListSerialDevices, SerialDeviceExists};
}

std::string ComPortName(int port) {
    return "COM" + std::to_string(port);
}

std::string DevicePathOfPort(const CSettings_Store& store, int port) {
    if (port < 1 || port > kComPortCount) {
        return "";
    }
    return store.GetProfileString(kSerialDeviceMapSection, ComPortName(port), "");
}

void UpdateSerialDeviceMap(CSettings_Store& store, const SerialDeviceSource& source) {
    std::array<std::string, kComPortCount> map = ReadDeviceMap(store);
    for (const std::string& device : source.list_devices()) {
        bool known = false;
        for (const std::string& entry : map) {
            known = known || (!entry.empty() && SameDevice(entry, device));
        }
        if (known) {
            continue;
        }
        for (int port = 1; port <= kComPortCount; ++port) {
            if (map[port - 1].empty()) {
                map[port - 1] = device;
                store.WriteProfileString(kSerialDeviceMapSection, ComPortName(port), device);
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
        if (!map[index].empty() && source.device_exists(map[index])) {
            inventory.installed[index] = true;
            inventory.descriptions[index] = map[index];
        }
    }
    return AnySet(inventory.installed);
}

void UpdatePortSettings(CSettings_Store& store, PortInventory& inventory) {
    const std::string old_installed =
        store.GetProfileString(kSettingsSection, kInstalledPortsKey, "");
    store.WriteProfileString(kSettingsSection, kInstalledPortsKey, FlagsText(inventory.installed));
    const std::string use = store.GetProfileString(kSettingsSection, kUsePortsKey, "");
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
    store.WriteProfileString(kSettingsSection, kUsePortsKey, FlagsText(inventory.usable));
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
        store.WriteProfileString(kSettingsSection, kUsePortsKey, FlagsText(chosen));
        return PortChoiceResult::kStored;
    }
    return AnySet(inventory.installed) ? PortChoiceResult::kMustSelect
                                       : PortChoiceResult::kNothingToUse;
}
