#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial_fault.h"

// A serial port as the operating system offers it: opened exclusively and without blocking,
// raw bytes in and out, line settings, purges and the modem lines. The driver's rules (ring,
// writer, time-outs) are built on top of this, so tests can put a fake device underneath.

// Line settings as the driver stores them; the platform maps each one to its own form.
struct SerialLine {
    int32_t baud = 9600;
    int32_t parity = 'N';  // 'N', 'E', 'O', 'M' or 'S'
    int32_t data_bits = 8;
    int32_t stop_bits = 1;  // 1, 2, or 15 for one and a half

    bool operator==(const SerialLine&) const = default;
};

enum class SerialWait {
    kReady,     // the device can be read (or written)
    kTimedOut,  // nothing happened within the time given
    kWoken,     // the wake-up signal was given
    kLost,      // the device hung up or failed: it will deliver nothing more
};

enum class ModemLine { kDtr, kRts };

// Modem status bits, the values the Windows modem status uses.
inline constexpr uint32_t kModemCtsOn = 0x10;
inline constexpr uint32_t kModemDsrOn = 0x20;
inline constexpr uint32_t kModemRingOn = 0x40;
inline constexpr uint32_t kModemRlsdOn = 0x80;

// What a wait is done on: a descriptor on POSIX systems, an event handle on Windows.
#ifdef _WIN32
using WaitObject = void*;
#else
using WaitObject = int;
#endif

// Lets one thread wake another that waits on a device. Level-triggered until cleared.
class CWake_Signal {
public:
    CWake_Signal();
    ~CWake_Signal();
    CWake_Signal(const CWake_Signal&) = delete;
    CWake_Signal& operator=(const CWake_Signal&) = delete;

    void Signal();
    void Clear();
    // Blocks until signalled.
    void Wait();
    WaitObject Descriptor() const { return descriptor_; }

private:
    WaitObject descriptor_{};
};

class CSerial_Device {
public:
    virtual ~CSerial_Device() = default;

    // Why the last Open, Probe, ApplyLine or DrainOutput failed, or why reads stopped: the
    // device was lost. Kept on the caller's thread.
    virtual const SerialFault& LastFault() const = 0;
    // Why the last Write or WaitWritable failed, with the system's error. Kept apart from
    // LastFault for the writer's thread, which reads it right after the call that failed.
    virtual const SerialFault& WriteFault() const = 0;

    // Opens exclusively: a second open of the same device fails until this one closes.
    virtual bool Open(const std::string& path) = 0;
    // True when the device exists and could be opened exclusively now; leaves it closed.
    virtual bool Probe(const std::string& path) = 0;
    virtual void Close() = 0;

    virtual bool ApplyLine(const SerialLine& line) = 0;
    // Bytes received and not read yet; 0 when unknown.
    virtual std::size_t InputCount() = 0;
    // Bytes accepted for sending that have not left the driver yet; 0 when unknown.
    virtual std::size_t OutputCount() = 0;
    // Waits until every byte accepted has left the line, the transmitter's own buffer
    // included. Called once OutputCount is 0, so it waits at most for that buffer.
    virtual bool DrainOutput() = 0;
    // Never blocks. Count read (0 when nothing waits), or -1 when the device is lost.
    virtual long Read(uint8_t* buffer, std::size_t size) = 0;
    // Never blocks. Count taken (0 when the device has no room), or -1 on a write error, whose
    // reason is then WriteFault.
    virtual long Write(const uint8_t* bytes, std::size_t size) = 0;
    virtual SerialWait WaitReadable(std::chrono::milliseconds timeout) = 0;
    // As WaitReadable, and kWoken as soon as the wake-up signal is given. A device that cannot
    // be woken waits out the time.
    virtual SerialWait WaitReadableOrWoken(std::chrono::milliseconds timeout,
                                           const CWake_Signal& wake) {
        static_cast<void>(wake);
        return WaitReadable(timeout);
    }
    // Until the device has room for output or the wake-up signal is given; kLost keeps its
    // reason as WriteFault.
    virtual SerialWait WaitWritable(const CWake_Signal& wake) = 0;

    virtual void FlushInput() = 0;
    virtual void FlushOutput() = 0;
    virtual bool SetModemLine(ModemLine line, bool raised) = 0;
    virtual bool GetModemStatus(uint32_t& status) = 0;
};

// The platform's serial devices.
std::unique_ptr<CSerial_Device> CreatePlatformSerialDevice();
