// Serial devices on POSIX systems: termios, poll() for every wait, eventfd for wake-ups.

#include <fcntl.h>
#include <linux/major.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/device_fault_details.h"
#include "platform/posix_serial_line.h"
#include "platform/serial_device.h"

namespace {

// poll() takes an int time-out; longer waits are cut into pieces by the callers' loops.
constexpr long long kLongestPoll = 60 * 60 * 1000;

SerialFaultKind KindOfOpenError(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return SerialFaultKind::kDeviceMissing;
        case EACCES:
        case EPERM:
        case EROFS:
            return SerialFaultKind::kPermissionDenied;
        case EBUSY:
        case EWOULDBLOCK:
            return SerialFaultKind::kBusy;
        case ENOTTY:
            return SerialFaultKind::kNotSerial;
        default:
            return SerialFaultKind::kSystemError;
    }
}

// A USB adapter that is pulled out hangs up its tty a moment before its node goes: a hang-up
// whose path still leads to the device looks again for this long before it counts as one.
constexpr std::chrono::milliseconds kNodeRemovalGrace{100};
constexpr std::chrono::milliseconds kNodeRemovalLook{10};

// What the path named when the device was opened, to tell later whether it still does.
struct DeviceIdentity {
    dev_t node = 0;
    ino_t inode = 0;
    dev_t file_system = 0;
    std::string link;  // where the path pointed, when it was a symbolic link
    bool pseudo_terminal = false;
};

std::string LinkTarget(const std::string& path) {
    char target[4096];
    const ssize_t size = readlink(path.c_str(), target, sizeof target);
    return size > 0 ? std::string(target, static_cast<std::size_t>(size)) : std::string();
}

DeviceIdentity IdentityOf(int descriptor, const std::string& path) {
    DeviceIdentity identity;
    struct stat node {};
    if (fstat(descriptor, &node) == 0) {
        identity.node = node.st_rdev;
        identity.inode = node.st_ino;
        identity.file_system = node.st_dev;
        const unsigned major_number = major(node.st_rdev);
        identity.pseudo_terminal = major_number >= UNIX98_PTY_SLAVE_MAJOR &&
                                   major_number < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
    }
    struct stat name {};
    if (lstat(path.c_str(), &name) == 0 && S_ISLNK(name.st_mode)) {
        identity.link = LinkTarget(path);
    }
    return identity;
}

// Whether the path still leads to the device that was opened. A pseudo-terminal's node goes
// with every hang-up of its other end: there only the link to it tells a removal.
bool LeadsToDevice(const std::string& path, const DeviceIdentity& identity) {
    struct stat name {};
    if (lstat(path.c_str(), &name) != 0) {
        return identity.pseudo_terminal && identity.link.empty();
    }
    if (S_ISLNK(name.st_mode) != !identity.link.empty() ||
        (S_ISLNK(name.st_mode) && LinkTarget(path) != identity.link)) {
        return false;  // the link went elsewhere: another device has the name now
    }
    struct stat node {};
    if (stat(path.c_str(), &node) != 0) {
        return identity.pseudo_terminal;
    }
    return node.st_rdev == identity.node && node.st_ino == identity.inode &&
           node.st_dev == identity.file_system;
}

SerialFault FaultOf(SerialFaultKind kind, SerialStep step, int error, const std::string& path) {
    SerialFault fault;
    fault.kind = kind;
    fault.step = step;
    fault.os_error = error;
    fault.device = path;
    return fault;
}

// Devices that refuse an operation (a pseudo-terminal refuses the modem lines) are tolerated.
bool Control(int descriptor, unsigned long request, int* value) {
    return ioctl(descriptor, request, value) == 0;
}

class CPosix_Serial_Device final : public CSerial_Device {
public:
    ~CPosix_Serial_Device() override { Close(); }

    bool Open(const std::string& path) override {
        Close();
        fault_ = SerialFault{};
        const int descriptor = OpenExclusive(path, fault_);
        if (descriptor < 0) {
            return false;
        }
        descriptor_ = descriptor;
        path_ = path;
        identity_ = IdentityOf(descriptor, path);
        lost_ = false;
        write_fault_ = SerialFault{};
        // A pseudo-terminal keeps what was written to it while it was closed.
        tcflush(descriptor_, TCIFLUSH);
        return true;
    }

    bool Probe(const std::string& path) override {
        fault_ = SerialFault{};
        const int descriptor = OpenExclusive(path, fault_);
        if (descriptor < 0) {
            return false;
        }
        ReleaseExclusive(descriptor);
        return true;
    }

    void Close() override {
        if (descriptor_ < 0) {
            return;
        }
        // Whatever is still queued is dropped: closing must not wait on a stalled line.
        tcflush(descriptor_, TCOFLUSH);
        ReleaseExclusive(descriptor_);
        descriptor_ = -1;
    }

    const SerialFault& LastFault() const override { return fault_; }
    const SerialFault& WriteFault() const override { return write_fault_; }

    bool ApplyLine(const SerialLine& line) override {
        termios current{};
        if (descriptor_ < 0) {
            return RefuseLine(EBADF, line);
        }
        if (!RateSupported(line.baud)) {
            return RefuseLine(EINVAL, line);
        }
        if (tcgetattr(descriptor_, &current) != 0) {
            return RefuseLine(errno, line);
        }
        const termios wanted = LineToTermios(current, line);
        if (tcsetattr(descriptor_, TCSANOW, &wanted) != 0 && !SpeedTook(wanted, errno)) {
            return RefuseLine(errno, line);
        }
        if (NeedsCustomRate(line.baud) && !SetExactRate(descriptor_, line.baud)) {
            return RefuseLine(errno, line);
        }
        return true;
    }

    std::size_t InputCount() override {
        int count = 0;
        if (descriptor_ < 0 || lost_ || !Control(descriptor_, FIONREAD, &count) || count < 0) {
            return 0;
        }
        return static_cast<std::size_t>(count);
    }

    std::size_t OutputCount() override {
        int count = 0;
        if (descriptor_ < 0 || lost_ || !Control(descriptor_, TIOCOUTQ, &count) || count < 0) {
            return 0;
        }
        return static_cast<std::size_t>(count);
    }

    bool DrainOutput() override {
        if (descriptor_ < 0 || lost_) {
            return false;
        }
        int result = 0;
        do {
            result = tcdrain(descriptor_);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            fault_ = WriteFailure(errno);
        }
        return result == 0;
    }

    long Read(uint8_t* buffer, std::size_t size) override {
        if (descriptor_ < 0 || lost_) {
            return -1;
        }
        const ssize_t count = read(descriptor_, buffer, size);
        if (count > 0) {
            return static_cast<long>(count);
        }
        // A raw line that reads without waiting gives 0 or EAGAIN when nothing is there.
        if (count == 0 || errno == EAGAIN || errno == EINTR) {
            return 0;
        }
        // An error such as EIO: the other end hung up or the device is gone.
        Lose(errno);
        return -1;
    }

    long Write(const uint8_t* bytes, std::size_t size) override {
        if (descriptor_ < 0) {
            write_fault_ = WriteFailure(EBADF);
            return -1;
        }
        const ssize_t count = write(descriptor_, bytes, size);
        if (count >= 0) {
            return static_cast<long>(count);
        }
        const int error = errno;
        if (error == EAGAIN || error == EINTR) {
            return 0;
        }
        write_fault_ = WriteFailure(error);
        return -1;
    }

    SerialWait WaitReadable(std::chrono::milliseconds timeout) override {
        return WaitForInput(timeout, -1);
    }

    SerialWait WaitReadableOrWoken(std::chrono::milliseconds timeout,
                                   const CWake_Signal& wake) override {
        return WaitForInput(timeout, wake.Descriptor());
    }

    // Until input comes, the time runs out or the wake-up descriptor (when there is one) is
    // signalled.
    SerialWait WaitForInput(std::chrono::milliseconds timeout, int wake) {
        if (descriptor_ < 0 || lost_) {
            return SerialWait::kLost;
        }
        pollfd fds[2] = {{descriptor_, POLLIN, 0}, {wake, POLLIN, 0}};
        pollfd& port = fds[0];
        const long long limit = timeout.count() < kLongestPoll ? timeout.count() : kLongestPoll;
        const int result = poll(fds, 2, limit < 0 ? 0 : static_cast<int>(limit));
        if (result == 0 || (result < 0 && errno == EINTR)) {
            return SerialWait::kTimedOut;
        }
        if (result > 0 && port.revents == 0) {
            return SerialWait::kWoken;
        }
        if (result < 0 || (port.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
            (port.revents & POLLIN) == 0) {
            // A hung-up line reports itself readable too, but reads give nothing from then on.
            Lose(result < 0 ? errno : EIO);
            return SerialWait::kLost;
        }
        return SerialWait::kReady;
    }

    SerialWait WaitWritable(const CWake_Signal& wake) override {
        if (descriptor_ < 0) {
            write_fault_ = WriteFailure(EBADF);
            return SerialWait::kLost;
        }
        pollfd fds[2] = {{wake.Descriptor(), POLLIN, 0}, {descriptor_, POLLOUT, 0}};
        const int result = poll(fds, 2, -1);
        if (result < 0) {
            if (errno == EINTR) {
                return SerialWait::kTimedOut;
            }
            write_fault_ = WriteFailure(errno);
            return SerialWait::kLost;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            return SerialWait::kWoken;
        }
        if ((fds[1].revents & POLLOUT) != 0) {
            return SerialWait::kReady;
        }
        // Hung up or failed: the device will take nothing more.
        write_fault_ = WriteFailure(EIO);
        return SerialWait::kLost;
    }

    void FlushInput() override {
        if (descriptor_ >= 0) {
            tcflush(descriptor_, TCIFLUSH);
        }
    }

    void FlushOutput() override {
        if (descriptor_ >= 0) {
            tcflush(descriptor_, TCOFLUSH);
        }
    }

    bool SetModemLine(ModemLine line, bool raised) override {
        if (descriptor_ < 0) {
            return false;
        }
        int bits = line == ModemLine::kDtr ? TIOCM_DTR : TIOCM_RTS;
        return Control(descriptor_, raised ? TIOCMBIS : TIOCMBIC, &bits);
    }

    bool GetModemStatus(uint32_t& status) override {
        int bits = 0;
        if (descriptor_ < 0 || !Control(descriptor_, TIOCMGET, &bits)) {
            return false;
        }
        status = ((bits & TIOCM_CTS) != 0 ? kModemCtsOn : 0) |
                 ((bits & TIOCM_DSR) != 0 ? kModemDsrOn : 0) |
                 ((bits & TIOCM_RNG) != 0 ? kModemRingOn : 0) |
                 ((bits & TIOCM_CD) != 0 ? kModemRlsdOn : 0);
        return true;
    }

private:
    // TIOCEXCL keeps other openers out, but root passes it; the advisory lock holds against
    // every program that follows the same convention, root included.
    static int OpenExclusive(const std::string& path, SerialFault& fault) {
        const int descriptor = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            return Refuse(fault, SerialStep::kOpen, errno, path);
        }
        if (!isatty(descriptor)) {
            close(descriptor);
            return Refuse(fault, SerialStep::kOpen, ENOTTY, path);
        }
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ioctl(descriptor, TIOCEXCL) != 0) {
            const int error = errno;
            close(descriptor);
            return Refuse(fault, SerialStep::kLock, error, path);
        }
        return descriptor;
    }

    static int Refuse(SerialFault& fault, SerialStep step, int error, const std::string& path) {
        fault = FaultOf(KindOfOpenError(error), step, error, path);
        AddFaultDetails(fault);
        return -1;
    }

    // glibc reports EINVAL when the device kept its own data bits or parity, as a
    // pseudo-terminal does; the line is usable as long as the speed and stop bits took.
    bool SpeedTook(const termios& wanted, int error) const {
        termios now{};
        return error == EINVAL && tcgetattr(descriptor_, &now) == 0 &&
               cfgetospeed(&now) == cfgetospeed(&wanted) &&
               (now.c_cflag & CSTOPB) == (wanted.c_cflag & CSTOPB);
    }

    // A device that went away refuses settings too; that is no refusal of the settings.
    bool RefuseLine(int error, const SerialLine& line) {
        const bool removed =
            descriptor_ >= 0 && FailureKind(error) == SerialFaultKind::kDeviceRemoved;
        fault_ =
            FaultOf(removed ? SerialFaultKind::kDeviceRemoved : SerialFaultKind::kSettingsRefused,
                    SerialStep::kSettings, error, "");
        fault_.position = removed ? 0 : line.baud;
        return false;
    }

    SerialFault WriteFailure(int error) const {
        return FaultOf(FailureKind(error), SerialStep::kWrite, error, "");
    }

    // On the caller's thread only, like the reads that find the loss.
    void Lose(int error) {
        if (!lost_) {
            fault_ = FaultOf(LossOf(FailureKind(error)), SerialStep::kRead, error, "");
        }
        lost_ = true;
    }

    // The path is looked at only for the errors that leave open whether the device is there.
    SerialFaultKind FailureKind(int error) const {
        if (error != EIO && error != EPIPE) {
            return KindOfLineFailure(error, true);
        }
        return KindOfLineFailure(error, StillThere());
    }

    bool StillThere() const {
        if (identity_.pseudo_terminal) {
            return LeadsToDevice(path_, identity_);
        }
        const auto give_up = std::chrono::steady_clock::now() + kNodeRemovalGrace;
        while (LeadsToDevice(path_, identity_)) {
            if (std::chrono::steady_clock::now() >= give_up) {
                return true;
            }
            std::this_thread::sleep_for(kNodeRemovalLook);
        }
        return false;
    }

    static void ReleaseExclusive(int descriptor) {
        ioctl(descriptor, TIOCNXCL);
        flock(descriptor, LOCK_UN);
        close(descriptor);
    }

    int descriptor_ = -1;
    // The path opened and what it led to then; read by the writer's thread too, and set only
    // while no writer runs.
    std::string path_;
    DeviceIdentity identity_;
    SerialFault fault_;
    SerialFault write_fault_;  // the writer's thread's own
    // Set by reads on the caller's thread, looked at by the writer thread too.
    std::atomic<bool> lost_{false};
};

}  // namespace

CWake_Signal::CWake_Signal() : descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CWake_Signal::~CWake_Signal() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

void CWake_Signal::Signal() {
    const eventfd_t one = 1;
    [[maybe_unused]] const int written = eventfd_write(descriptor_, one);
}

void CWake_Signal::Clear() {
    eventfd_t value = 0;
    [[maybe_unused]] const int read_result = eventfd_read(descriptor_, &value);
}

void CWake_Signal::Wait() {
    pollfd signal{descriptor_, POLLIN, 0};
    while (poll(&signal, 1, -1) < 0 && errno == EINTR) {
    }
}

std::unique_ptr<CSerial_Device> CreatePlatformSerialDevice() {
    return std::make_unique<CPosix_Serial_Device>();
}
