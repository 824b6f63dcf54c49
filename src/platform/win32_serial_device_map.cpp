// Serial devices on Windows: the system's own device map names each port by its COM number.

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "platform/serial_device_map.h"

namespace {

constexpr const char* kDeviceMapKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

std::string WithoutDevicePrefix(const std::string& path) {
    return path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
}

// The port names ("COM3") the device map lists, in the map's order.
std::vector<std::string> MappedPorts() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDeviceMapKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD index = 0;; ++index) {
        char name[501];
        DWORD name_size = sizeof name;
        BYTE data[51] = {};
        DWORD data_size = sizeof data - 1;
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &name_size, nullptr, &type, data, &data_size) !=
            ERROR_SUCCESS) {
            break;
        }
        if (type == REG_SZ) {
            ports.emplace_back(reinterpret_cast<const char*>(data));
        }
    }
    RegCloseKey(key);
    return ports;
}

}  // namespace

std::vector<std::string> ListSerialDevices() {
    std::vector<std::string> ports = MappedPorts();
    std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        return SystemPortNumber(a) < SystemPortNumber(b);
    });
    return ports;
}

bool SerialDeviceExists(const std::string& path) {
    const std::string name = WithoutDevicePrefix(path);
    if (name.empty()) {
        return false;
    }
    for (const std::string& port : MappedPorts()) {
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, port.c_str(), -1, name.c_str(), -1) ==
            CSTR_EQUAL) {
            return true;
        }
    }
    char target[512];
    return QueryDosDeviceA(name.c_str(), target, sizeof target) != 0;
}

int SystemPortNumber(const std::string& device) {
    const std::string name = WithoutDevicePrefix(device);
    if (name.size() < 4 || name.size() > 6 ||
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), 3, "COM", 3) !=
            CSTR_EQUAL) {
        return 0;
    }
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i])) == 0) {
            return 0;
        }
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The system's device map lists only ports; none is left out.
bool SerialDeviceLeftOut(const std::string&) {
    return false;
}
