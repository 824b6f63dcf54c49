#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/serial_device_map.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTtyClass = "/sys/class/tty";
const fs::path kById = "/dev/serial/by-id";
const fs::path kActiveConsole = "/sys/class/tty/console/active";

// The ttys the kernel writes its console to, such as "tty0 ttyS0" with console=ttyS0.
bool IsActiveConsole(const std::string& name) {
    std::ifstream active(kActiveConsole);
    std::string console;
    while (active >> console) {
        if (console == name) {
            return true;
        }
    }
    return false;
}

// An 8250 slot with no UART behind it (port type 0): every PC kernel lists four of them
// whether or not the hardware is there.
bool IsEmptyUartSlot(const std::string& name) {
    if (name.rfind("ttyS", 0) != 0) {
        return false;
    }
    std::ifstream type_file(kTtyClass / name / "type");
    int type = 0;
    return !(type_file >> type) || type == 0;
}

bool IsLeftOut(const std::string& name) {
    return IsActiveConsole(name) || IsEmptyUartSlot(name);
}

// A tty with a device behind it that may carry the interface.
bool IsRealSerialDevice(const fs::path& tty) {
    std::error_code error;
    return fs::exists(tty / "device", error) && !IsLeftOut(tty.filename().string());
}

// The by-id link that resolves to the device node, else the node itself.
std::string StablePath(const fs::path& node) {
    std::error_code error;
    for (fs::directory_iterator it(kById, error), end; !error && it != end; it.increment(error)) {
        std::error_code resolve_error;
        if (fs::equivalent(it->path(), node, resolve_error)) {
            return it->path().string();
        }
    }
    return node.string();
}

}  // namespace

std::vector<std::string> ListSerialDevices() {
    std::vector<fs::path> ttys;
    std::error_code error;
    for (fs::directory_iterator it(kTtyClass, error), end; !error && it != end;
         it.increment(error)) {
        if (IsRealSerialDevice(it->path())) {
            ttys.push_back(it->path());
        }
    }
    std::sort(ttys.begin(), ttys.end());
    std::vector<std::string> devices;
    for (const fs::path& tty : ttys) {
        const fs::path node = fs::path("/dev") / tty.filename();
        if (SerialDeviceExists(node.string())) {
            devices.push_back(StablePath(node));
        }
    }
    return devices;
}

bool SerialDeviceLeftOut(const std::string& path) {
    std::error_code error;
    const fs::path node = fs::canonical(path, error);
    return !error && node.parent_path() == "/dev" && IsLeftOut(node.filename().string());
}

bool SerialDeviceExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

int SystemPortNumber(const std::string&) {
    return 0;
}
