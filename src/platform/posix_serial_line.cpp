#include "platform/posix_serial_line.h"

#include <cerrno>

namespace {

struct BaudSpeed {
    int32_t baud;
    speed_t speed;
};

constexpr BaudSpeed kBaudSpeeds[] = {
    {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};
// The speed set for 14400 until the exact rate replaces it.
constexpr speed_t kDefaultSpeed = B9600;

}  // namespace

bool NeedsCustomRate(int32_t baud) {
    return baud == kCustomRateBaud;
}

bool RateSupported(int32_t baud) {
    for (const BaudSpeed& entry : kBaudSpeeds) {
        if (entry.baud == baud) {
            return true;
        }
    }
    return NeedsCustomRate(baud);
}

speed_t SpeedOfBaud(int32_t baud) {
    for (const BaudSpeed& entry : kBaudSpeeds) {
        if (entry.baud == baud) {
            return entry.speed;
        }
    }
    return kDefaultSpeed;
}

void SetDataBits(termios& tio, int32_t data_bits) {
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    switch (data_bits) {
        case 5:
            tio.c_cflag |= CS5;
            break;
        case 6:
            tio.c_cflag |= CS6;
            break;
        case 7:
            tio.c_cflag |= CS7;
            break;
        default:
            tio.c_cflag |= CS8;
            break;
    }
}

void SetParity(termios& tio, int32_t parity) {
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    switch (parity) {
        case 'E':
            tio.c_cflag |= PARENB;
            break;
        case 'O':
            tio.c_cflag |= PARENB | PARODD;
            break;
        case 'M':
            tio.c_cflag |= PARENB | CMSPAR | PARODD;
            break;  // sticky parity bit 1
        case 'S':
            tio.c_cflag |= PARENB | CMSPAR;
            break;  // sticky parity bit 0
        default:
            break;
    }
}

void SetStopBits(termios& tio, int32_t stop_bits) {
    if (stop_bits == 2 || stop_bits == 15) {
        tio.c_cflag |= CSTOPB;
    } else {
        tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    }
}

void SetRawMode(termios& tio) {
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

termios LineToTermios(const termios& current, const SerialLine& line) {
    termios tio = current;
    SetRawMode(tio);
    const speed_t speed = SpeedOfBaud(line.baud);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    SetDataBits(tio, line.data_bits);
    SetParity(tio, line.parity);
    SetStopBits(tio, line.stop_bits);
    return tio;
}

SerialFaultKind KindOfLineFailure(int error, bool path_leads_to_device) {
    switch (error) {
        case ENODEV:
        case ENXIO:
            return SerialFaultKind::kDeviceRemoved;
        case EIO:
        case EPIPE:
            return path_leads_to_device ? SerialFaultKind::kHungUp
                                        : SerialFaultKind::kDeviceRemoved;
        default:
            return SerialFaultKind::kSystemError;
    }
}
