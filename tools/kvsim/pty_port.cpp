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

bool CPty_Port::OpenPair(const SimLine& line, Pair& pair) {
    pair.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pair.master < 0 || grantpt(pair.master) != 0 || unlockpt(pair.master) != 0) {
        return false;
    }
    const char* name = ptsname(pair.master);
    if (name == nullptr) {
        return false;
    }
    pair.path = name;
    pair.device = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (pair.device < 0 || tcgetattr(pair.device, &tio) != 0) {
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, SpeedOf(line.baud));
    cfsetospeed(&tio, SpeedOf(line.baud));
    if (line.stop_bits == 2) {
        tio.c_cflag |= CSTOPB;
    }
    return tcsetattr(pair.device, TCSANOW, &tio) == 0;
}

void CPty_Port::ClosePair(Pair& pair) {
    if (pair.device >= 0) {
        close(pair.device);
    }
    if (pair.master >= 0) {
        close(pair.master);
    }
    pair = Pair{};
}

bool CPty_Port::Open(const SimLine& line) {
    Pair pair;
    const bool opened = OpenPair(line, pair);
    master_ = pair.master;
    device_ = pair.device;
    device_path_ = pair.path;
    return opened;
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
    HangUp();
    ClosePair(spare_);
}

void CPty_Port::HangUp() {
    link_path_.clear();
    Pair current{master_, device_, device_path_};
    ClosePair(current);
    master_ = -1;
    device_ = -1;
}

bool CPty_Port::PullOut(const SimLine& line) {
    // Made first, so that it cannot get the number of the one pulled out.
    if (!OpenPair(line, spare_)) {
        ClosePair(spare_);
        return false;
    }
    pulled_link_ = link_path_;
    if (!link_path_.empty()) {
        unlink(link_path_.c_str());
    }
    HangUp();
    return true;
}

bool CPty_Port::PlugIn() {
    if (spare_.master < 0) {
        return false;
    }
    master_ = spare_.master;
    device_ = spare_.device;
    device_path_ = spare_.path;
    spare_ = Pair{};
    return pulled_link_.empty() || MakeLink(pulled_link_);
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
