// Serial devices on Windows: a COM port opened for overlapped I/O with no sharing, so every
// wait blocks in the kernel on an event. One read may wait for the next byte while the
// writer thread has one write of its own in flight.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/serial_device.h"
#include "platform/win32_serial_line.h"

namespace {

constexpr DWORD kInputQueue = 65536;
constexpr DWORD kOutputQueue = 16384;
// Waits longer than this are cut into pieces by the callers' loops.
constexpr long long kLongestWait = 60 * 60 * 1000;

// "COM3" and "\\.\COM3" both name the device \\.\COM3; the long form reaches COM10 and up.
std::string DeviceName(const std::string& path) {
    return path.rfind("\\\\.\\", 0) == 0 ? path : "\\\\.\\" + path;
}

// A device that opens but keeps no line state (NUL, a file) is no serial line.
HANDLE OpenPort(const std::string& path) {
    HANDLE port = CreateFileA(DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    DCB line{};
    line.DCBlength = sizeof line;
    if (port != INVALID_HANDLE_VALUE && !GetCommState(port, &line)) {
        CloseHandle(port);
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    return port;
}

SerialFaultKind KindOfOpenError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_UNIT:
            return SerialFaultKind::kDeviceMissing;
        // A COM port that another program holds answers with access denied.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return SerialFaultKind::kBusy;
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
            return SerialFaultKind::kNotSerial;
        default:
            return SerialFaultKind::kSystemError;
    }
}

SerialFault FaultOf(SerialFaultKind kind, SerialStep step, DWORD error, const std::string& path) {
    SerialFault fault;
    fault.kind = kind;
    fault.step = step;
    fault.os_error = static_cast<int>(error);
    fault.device = path;
    return fault;
}

// One overlapped request with its own manual-reset event.
struct CRequest {
    CRequest() { overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~CRequest() { CloseHandle(overlapped.hEvent); }
    CRequest(const CRequest&) = delete;
    CRequest& operator=(const CRequest&) = delete;

    void Reset() {
        HANDLE event = overlapped.hEvent;
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event;
    }
    bool Done() const { return HasOverlappedIoCompleted(&overlapped); }

    OVERLAPPED overlapped{};
    bool pending = false;
};

class CWin32_Serial_Device final : public CSerial_Device {
public:
    ~CWin32_Serial_Device() override { Close(); }

    const SerialFault& LastFault() const override { return fault_; }
    const SerialFault& WriteFault() const override { return write_fault_; }

    bool Open(const std::string& path) override {
        Close();
        fault_ = SerialFault{};
        HANDLE port = OpenPort(path);
        if (port == INVALID_HANDLE_VALUE) {
            return Refuse(path);
        }
        port_ = port;
        lost_ = false;
        write_fault_ = SerialFault{};
        has_look_ahead_ = false;
        SetupComm(port_, kInputQueue, kOutputQueue);
        // No time-outs: a read waits for all it asks for. The read that waits for data asks
        // for one byte; the others ask only for what the input queue holds already.
        COMMTIMEOUTS timeouts{};
        SetCommTimeouts(port_, &timeouts);
        // Bytes that arrived before this open belong to no exchange of ours.
        PurgeComm(port_, PURGE_RXCLEAR | PURGE_TXCLEAR);
        return true;
    }

    bool Probe(const std::string& path) override {
        fault_ = SerialFault{};
        HANDLE port = OpenPort(path);
        if (port == INVALID_HANDLE_VALUE) {
            return Refuse(path);
        }
        CloseHandle(port);
        return true;
    }

    void Close() override {
        if (port_ == INVALID_HANDLE_VALUE) {
            return;
        }
        // Whatever is still queued is dropped: closing must not wait on a stalled line.
        PurgeComm(port_, PURGE_TXABORT | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_RXCLEAR);
        CancelIoEx(port_, nullptr);
        Finish(read_);
        Finish(write_);
        write_in_flight_ = 0;
        CloseHandle(port_);
        port_ = INVALID_HANDLE_VALUE;
    }

    bool ApplyLine(const SerialLine& line) override {
        if (port_ == INVALID_HANDLE_VALUE) {
            return false;
        }
        DCB dcb = LineToDcb(line);
        if (SetCommState(port_, &dcb)) {
            return true;
        }
        fault_ =
            FaultOf(SerialFaultKind::kSettingsRefused, SerialStep::kSettings, GetLastError(), "");
        fault_.position = line.baud;
        return false;
    }

    std::size_t InputCount() override {
        COMSTAT status{};
        if (port_ == INVALID_HANDLE_VALUE || lost_ || !QueueStatus(status)) {
            return 0;
        }
        CollectRead();
        return status.cbInQue + (has_look_ahead_ ? 1 : 0);
    }

    std::size_t OutputCount() override {
        COMSTAT status{};
        if (port_ == INVALID_HANDLE_VALUE || !QueueStatus(status)) {
            return 0;
        }
        return status.cbOutQue + (write_.Done() ? 0 : write_in_flight_.load());
    }

    // For a serial port the system's flush waits until the transmitter has sent everything.
    bool DrainOutput() override {
        if (port_ == INVALID_HANDLE_VALUE) {
            return false;
        }
        if (FlushFileBuffers(port_) == 0) {
            fault_ = WriteFailure(GetLastError());
            return false;
        }
        return true;
    }

    long Read(uint8_t* buffer, std::size_t size) override {
        if (port_ == INVALID_HANDLE_VALUE || lost_) {
            return -1;
        }
        CollectRead();
        std::size_t count = 0;
        if (has_look_ahead_ && size > 0) {
            buffer[count++] = look_ahead_;
            has_look_ahead_ = false;
        }
        // A byte that arrives now goes to the waiting read first.
        if (read_.pending || lost_) {
            return lost_ && count == 0 ? -1 : static_cast<long>(count);
        }
        COMSTAT status{};
        if (!QueueStatus(status)) {
            Lose();
            return count > 0 ? static_cast<long>(count) : -1;
        }
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(status.cbInQue, size - count));
        if (wanted == 0) {
            return static_cast<long>(count);
        }
        read_.Reset();
        DWORD got = 0;
        if (!ReadFile(port_, buffer + count, wanted, nullptr, &read_.overlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
            Lose();
            return count > 0 ? static_cast<long>(count) : -1;
        }
        // The bytes are in the queue already, so this completes at once.
        if (!GetOverlappedResult(port_, &read_.overlapped, &got, TRUE) &&
            GetLastError() != ERROR_OPERATION_ABORTED) {
            Lose();
        }
        return static_cast<long>(count + got);
    }

    long Write(const uint8_t* bytes, std::size_t size) override {
        if (port_ == INVALID_HANDLE_VALUE) {
            write_fault_ = WriteFailure(ERROR_INVALID_HANDLE);
            return -1;
        }
        if (write_.pending) {
            if (!write_.Done()) {
                return 0;
            }
            DWORD written = 0;
            const bool ok = GetOverlappedResult(port_, &write_.overlapped, &written, FALSE) != 0;
            const DWORD error = GetLastError();
            write_.pending = false;
            const std::size_t in_flight = write_in_flight_.exchange(0);
            // A chunk that failed or went out short is reported by the next call; a purge
            // that aborted it is no failure.
            if (!ok && error != ERROR_OPERATION_ABORTED) {
                write_fault_ = WriteFailure(error);
                return -1;
            }
            if (ok && written != in_flight) {
                write_fault_ = WriteFailure(0);  // the system took part of it and said nothing
                return -1;
            }
        }
        const std::size_t count = std::min<std::size_t>(size, kOutputQueue);
        if (count == 0) {
            return 0;
        }
        chunk_.assign(bytes, bytes + count);
        write_.Reset();
        write_in_flight_ = count;
        if (!WriteFile(port_, chunk_.data(), static_cast<DWORD>(count), nullptr,
                       &write_.overlapped)) {
            const DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING) {
                write_in_flight_ = 0;
                write_fault_ = WriteFailure(error);
                return -1;
            }
        }
        write_.pending = true;
        return static_cast<long>(count);
    }

    SerialWait WaitReadable(std::chrono::milliseconds timeout) override {
        return WaitForInput(timeout, nullptr);
    }

    SerialWait WaitReadableOrWoken(std::chrono::milliseconds timeout,
                                   const CWake_Signal& wake) override {
        return WaitForInput(timeout, wake.Descriptor());
    }

    SerialWait WaitWritable(const CWake_Signal& wake) override {
        if (port_ == INVALID_HANDLE_VALUE) {
            write_fault_ = WriteFailure(ERROR_INVALID_HANDLE);
            return SerialWait::kLost;
        }
        if (!write_.pending || write_.Done()) {
            return SerialWait::kReady;
        }
        const HANDLE objects[2] = {wake.Descriptor(), write_.overlapped.hEvent};
        switch (WaitForMultipleObjects(2, objects, FALSE, INFINITE)) {
            case WAIT_OBJECT_0:
                return SerialWait::kWoken;
            case WAIT_OBJECT_0 + 1:
                return SerialWait::kReady;
            default:
                write_fault_ = WriteFailure(GetLastError());
                return SerialWait::kLost;
        }
    }

    void FlushInput() override {
        if (port_ == INVALID_HANDLE_VALUE) {
            return;
        }
        PurgeComm(port_, PURGE_RXCLEAR);
        CollectRead();
        has_look_ahead_ = false;
    }

    void FlushOutput() override {
        if (port_ != INVALID_HANDLE_VALUE) {
            PurgeComm(port_, PURGE_TXABORT | PURGE_TXCLEAR);
        }
    }

    bool SetModemLine(ModemLine line, bool raised) override {
        if (port_ == INVALID_HANDLE_VALUE) {
            return false;
        }
        const DWORD function =
            line == ModemLine::kDtr ? (raised ? SETDTR : CLRDTR) : (raised ? SETRTS : CLRRTS);
        return EscapeCommFunction(port_, function) != 0;
    }

    bool GetModemStatus(uint32_t& status) override {
        DWORD bits = 0;
        if (port_ == INVALID_HANDLE_VALUE || !GetCommModemStatus(port_, &bits)) {
            return false;
        }
        status = bits & (kModemCtsOn | kModemDsrOn | kModemRingOn | kModemRlsdOn);
        return true;
    }

private:
    // Until input comes, the time runs out or the wake-up event (when there is one) is set.
    // Input that has come wins over the wake-up.
    SerialWait WaitForInput(std::chrono::milliseconds timeout, HANDLE wake) {
        if (port_ == INVALID_HANDLE_VALUE || lost_) {
            return SerialWait::kLost;
        }
        CollectRead();
        COMSTAT status{};
        if (lost_ || !QueueStatus(status)) {
            Lose();
            return SerialWait::kLost;
        }
        if (has_look_ahead_ || status.cbInQue > 0) {
            return SerialWait::kReady;
        }
        if (!read_.pending && !StartLookAhead()) {
            return lost_ ? SerialWait::kLost : SerialWait::kReady;
        }
        const long long limit = std::clamp<long long>(timeout.count(), 0, kLongestWait);
        const HANDLE objects[2] = {read_.overlapped.hEvent, wake};
        const DWORD waited = WaitForMultipleObjects(wake != nullptr ? 2 : 1, objects, FALSE,
                                                    static_cast<DWORD>(limit));
        if (waited == WAIT_OBJECT_0 + 1) {
            return SerialWait::kWoken;
        }
        if (waited != WAIT_OBJECT_0) {
            return SerialWait::kTimedOut;
        }
        CollectRead();
        if (lost_) {
            return SerialWait::kLost;
        }
        return has_look_ahead_ ? SerialWait::kReady : SerialWait::kTimedOut;
    }

    bool Refuse(const std::string& path) {
        const DWORD error = GetLastError();
        fault_ = FaultOf(KindOfOpenError(error), SerialStep::kOpen, error, path);
        return false;
    }

    static SerialFault WriteFailure(DWORD error) {
        return FaultOf(KindOfLineFailure(error), SerialStep::kWrite, error, "");
    }

    // The line hung up or the device is gone: it will deliver nothing more.
    void Lose() {
        const DWORD error = GetLastError();
        if (!lost_) {
            fault_ = FaultOf(LossOf(KindOfLineFailure(error)), SerialStep::kRead, error, "");
        }
        lost_ = true;
    }

    bool QueueStatus(COMSTAT& status) {
        DWORD errors = 0;
        return ClearCommError(port_, &errors, &status) != 0;
    }

    // Starts the one-byte read that a wait for data waits on. False when it finished at once
    // (a byte, or a failure that marks the device lost).
    bool StartLookAhead() {
        read_.Reset();
        if (ReadFile(port_, &look_ahead_, 1, nullptr, &read_.overlapped)) {
            read_.pending = true;
            CollectRead();
            return false;
        }
        if (GetLastError() != ERROR_IO_PENDING) {
            Lose();
            return false;
        }
        read_.pending = true;
        return true;
    }

    // Takes the result of the waiting read when it has finished.
    void CollectRead() {
        if (!read_.pending || !read_.Done()) {
            return;
        }
        DWORD got = 0;
        read_.pending = false;
        COMSTAT status{};
        if (GetOverlappedResult(port_, &read_.overlapped, &got, FALSE)) {
            has_look_ahead_ = got == 1;
        } else if (GetLastError() != ERROR_OPERATION_ABORTED || !QueueStatus(status)) {
            // A purge aborts the read too; an abort is a loss only when the port fails as well,
            // as it does once its adapter is gone.
            Lose();
        }
    }

    // Waits for a request that was cancelled, so its buffer and event are free again.
    void Finish(CRequest& request) {
        if (request.pending) {
            DWORD ignored = 0;
            GetOverlappedResult(port_, &request.overlapped, &ignored, TRUE);
            request.pending = false;
        }
    }

    HANDLE port_ = INVALID_HANDLE_VALUE;
    SerialFault fault_;
    // Set by reads on the caller's thread, looked at by the writer thread too.
    std::atomic<bool> lost_{false};

    // The caller's side: the waiting one-byte read and the byte it brought.
    CRequest read_;
    uint8_t look_ahead_ = 0;
    bool has_look_ahead_ = false;

    // The writer's side: one chunk in flight at a time; its size is read by both threads.
    CRequest write_;
    SerialFault write_fault_;
    std::vector<uint8_t> chunk_;
    std::atomic<std::size_t> write_in_flight_{0};
};

}  // namespace

std::unique_ptr<CSerial_Device> CreatePlatformSerialDevice() {
    return std::make_unique<CWin32_Serial_Device>();
}
