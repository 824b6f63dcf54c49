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

// A tty with a device behind it; an 8250 slot with no UART (port type 0) is left out, since
// every PC kernel lists four of them whether or not the hardware is there.
bool IsRealSerialDevice(const fs::path& tty) {
    std::error_code error;
    if (!fs::exists(tty / "device", error)) {
        return false;
    }
    const std::string name = tty.filename().string();
    if (name.rfind("ttyS", 0) == 0) {
        std::ifstream type_file(tty / "type");
        int type = 0;
        return static_cast<bool>(type_file >> type) && type != 0;
    }
    return true;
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

bool SerialDeviceExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}
