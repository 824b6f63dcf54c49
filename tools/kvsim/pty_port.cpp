#include "pty_port.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

struct RateSpeed {
    int32_t baud;
    speed_t speed;
};
constexpr RateSpeed kRates[] = {
    {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

speed_t SpeedOf(int32_t baud) {
    for (const RateSpeed& rate : kRates) {
        if (rate.baud == baud) {
            return rate.speed;
        }
    }
    return B0;  // a rate a pseudo-terminal cannot show: it never matches
}

int32_t BaudOf(speed_t speed) {
    for (const RateSpeed& rate : kRates) {
        if (rate.speed == speed) {
            return rate.baud;
        }
    }
    return 0;
}

}  // namespace

CPty_Port::~CPty_Port() {
    Close();
}

bool CPty_Port::Open(const SimLine& line) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        return false;
    }
    const char* name = ptsname(master_);
    if (name == nullptr) {
        return false;
    }
    device_path_ = name;
    device_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (device_ < 0 || tcgetattr(device_, &tio) != 0) {
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, SpeedOf(line.baud));
    cfsetospeed(&tio, SpeedOf(line.baud));
    if (line.stop_bits == 2) {
        tio.c_cflag |= CSTOPB;
    }
    return tcsetattr(device_, TCSANOW, &tio) == 0;
}

bool CPty_Port::MakeLink(const std::string& path) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode) || unlink(path.c_str()) != 0) {
            return false;  // never replace anything but an old link
        }
    }
    if (symlink(device_path_.c_str(), path.c_str()) != 0) {
        return false;
    }
    link_path_ = path;
    return true;
}

void CPty_Port::Close() {
    if (!link_path_.empty()) {
        unlink(link_path_.c_str());
        link_path_.clear();
    }
    if (device_ >= 0) {
        close(device_);
        device_ = -1;
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

bool CPty_Port::SettingsMatch(const SimLine& line) const {
    termios tio{};
    if (tcgetattr(device_, &tio) != 0) {
        return false;
    }
    const bool two_stop_bits = (tio.c_cflag & CSTOPB) != 0;
    return cfgetospeed(&tio) == SpeedOf(line.baud) && two_stop_bits == (line.stop_bits == 2);
}

std::string CPty_Port::SettingsText() const {
    termios tio{};
    if (tcgetattr(device_, &tio) != 0) {
        return "?";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%d baud, %d stop bits",
                  static_cast<int>(BaudOf(cfgetospeed(&tio))), (tio.c_cflag & CSTOPB) ? 2 : 1);
    return text;
}

std::size_t CPty_Port::HostQueued() const {
    int queued = 0;
    return ioctl(device_, FIONREAD, &queued) == 0 && queued > 0 ? static_cast<std::size_t>(queued)
                                                                : 0;
}
