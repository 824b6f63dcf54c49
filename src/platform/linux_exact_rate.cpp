// Exact line rates through termios2. Kept apart: <asm/termbits.h> cannot share a file with
// <termios.h>.

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

bool SetExactRate(int descriptor, int32_t baud) {
    struct termios2 tio {};
    if (ioctl(descriptor, TCGETS2, &tio) != 0) {
        return false;
    }
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(descriptor, TCSETS2, &tio) == 0;
}
