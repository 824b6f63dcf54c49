#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comm/transmit_ring.h"
#include "platform/serial_device.h"
#include "setup/port_settings.h"

// Codes of EscapeFunction, as the Windows serial functions number them.
inline constexpr int32_t kEscapeSetRts = 3;
inline constexpr int32_t kEscapeClearRts = 4;
inline constexpr int32_t kEscapeSetDtr = 5;
inline constexpr int32_t kEscapeClearDtr = 6;

// Text handed to the diagnostic hook when the ring drops bytes; the writer's own texts are
// the ring's (transmit_ring.h).
inline constexpr const char* kOverflowFormat = "%s TxD buffer overflow";

// The serial port driver: one port at a time, opened for one exchange. Bytes to send go into
// a transmit ring that a writer thread of the ring's own empties (CTransmit_Ring); reads run
// on the calling thread and wait in the kernel for the next byte, never in a busy loop.
class CRS232 {
public:
    static constexpr std::size_t kRingSize = CTransmit_Ring::kSize;
    static constexpr std::size_t kInputQueueSize = 65536;

    // The COM number of a port to its device path (for example from the serial device map).
    using DevicePathLookup = std::function<std::string(int32_t port)>;
    // Where the diagnostic texts go; nowhere by default. Set while the port is closed: the
    // writer thread calls it.
    using WriteErrorHook = std::function<void(const std::string& text)>;

    CRS232();
    // For tests: a device of the test's choosing.
    explicit CRS232(std::unique_ptr<CSerial_Device> device);
    ~CRS232();
    CRS232(const CRS232&) = delete;
    CRS232& operator=(const CRS232&) = delete;

    // "/dev/ttyS<n-1>" for COMn until a lookup is given.
    void SetDevicePathLookup(DevicePathLookup lookup);
    void SetWriteErrorHook(WriteErrorHook hook);

    void SetParameters(int32_t port, int32_t baud, int32_t parity, int32_t data_bits,
                       int32_t stop_bits);
    void SetParameters(const PortSettings& settings);
    const std::string& PortName() const { return port_name_; }
    std::string DevicePath() const;

    bool OpenWith(int32_t port, int32_t baud, int32_t parity, int32_t data_bits, int32_t stop_bits);
    bool OpenWith(const PortSettings& settings);
    // Probe only: true when the port exists and is free; it is left closed.
    bool OpenPort(bool probe_only = false);
    bool ApplySettings();
    bool IsOpen() const { return open_; }
    void ClosePort();
    // Takes over the port that `other` has open, as it stands: the line settings, the bytes
    // received and the fault go with it, and `other` is left closed. Closes this port first.
    void TakeOpenPort(CRS232& other);
    // From any thread: every read waiting now or later returns at once with what it has, for
    // the life of the driver. Stops a probe that is no longer wanted.
    void InterruptReads();

    std::size_t BytesAvailable();
    // At most `maximum` of the bytes waiting now; never waits.
    std::size_t Read(uint8_t* buffer, std::size_t maximum);
    // Up to the terminator (included) or `maximum` bytes; the time-out runs from the last byte
    // received. A zero follows the bytes, so the buffer holds maximum + 2 bytes.
    std::size_t ReadUntil(uint8_t* buffer, std::size_t maximum, std::chrono::milliseconds timeout,
                          uint8_t terminator);
    // Up to `count` bytes; the time-out runs from the last byte received. No zero is added.
    std::size_t ReadCount(uint8_t* buffer, std::size_t count, std::chrono::milliseconds timeout);
    // Returns one whole quiet period after the last byte received, or once `limit` has passed
    // while bytes keep coming (an interface that streams readings is never quiet); what came
    // is discarded.
    void DrainInput(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
    void PurgeInput();
    void PurgeOutput();

    // Queues bytes for the writer and returns at once. Bytes that do not fit into the ring
    // are dropped.
    void Write(const uint8_t* bytes, std::size_t count);
    void WriteString(const char* text);

    bool GetModemStatus(uint32_t& status);
    bool EscapeFunction(int32_t function);
    // Bytes queued and not yet gone from the driver.
    std::size_t PendingOutputCount();
    // Waits, at most `limit`, until every queued byte has left the driver and the line. False
    // when the time ran out or a write failed since the port was opened; the failed write is
    // then kept as the fault (LastFault) with the device's own reason.
    bool WaitOutputSent(std::chrono::milliseconds limit);
    // Why a write failed since the port was opened (the first failure); no kind when none did.
    SerialFault WriteFault() const { return ring_.Fault(); }
    bool WriteFailed() const { return WriteFault().Failed(); }
    // The device stopped working while open: a read found it gone or a write failed. The
    // reason is LastFault once reads found it, else WriteFault.
    bool DeviceLost() const;

    // Why the last open, settings change or read failed, or why the last exchange failed (the
    // exchanges record theirs here). Cleared when a port is opened.
    const SerialFault& LastFault() const { return fault_; }
    // Keeps the fault, naming this port's device when the fault names none.
    void RecordFault(SerialFault fault);
    void ClearFault() { fault_ = SerialFault{}; }

private:
    using Clock = std::chrono::steady_clock;

    void StartWriter();
    void ReportWriteError(const char* text);
    // Waits for one byte for at most `timeout`; false at the time-out or when the device is lost.
    bool ReadOneByte(uint8_t& byte, std::chrono::milliseconds timeout);
    // Keeps the reason the device stopped delivering.
    void NoteLoss();
    void TraceOpen(const std::string& path, bool opened, bool probe_only) const;
    void TraceReceived(const uint8_t* bytes, std::size_t count, Clock::time_point start) const;

    std::unique_ptr<CSerial_Device> device_;
    DevicePathLookup path_lookup_;
    WriteErrorHook write_error_hook_;
    PortSettings settings_{1, 9600, 'N', 8, 1};
    std::string port_name_;
    bool open_ = false;
    SerialFault fault_;

    CTransmit_Ring ring_;
    CWake_Signal interrupt_;
    std::atomic<bool> interrupted_{false};
};
