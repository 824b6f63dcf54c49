#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "comm/rs232.h"
#include "readings/reading_log.h"
#include "readings/reading_monitor.h"

// A packet with the time it completed.
struct TimedPacket {
    LogClock::time_point when;
    DecodedPacket packet;
};

// The readings monitor on a thread of its own, so that a window stays responsive while the
// port is held. Each batch of packets goes to the sink on that thread; the sink hands it on
// (for a window, by a queued call to its own thread). While the line is silent the thread
// sleeps in the kernel; Stop wakes it.
class CMonitor_Thread {
public:
    using Sink = std::function<void(std::vector<TimedPacket> packets)>;
    // Called on the monitor's thread when the device is lost while held, with the reason.
    using LostSink = std::function<void(const SerialFault& fault)>;

    // `lookup` turns COM numbers into device paths, as for the program's own driver.
    CMonitor_Thread(CRS232::DevicePathLookup lookup, Sink sink, LostSink lost = {});
    ~CMonitor_Thread();
    CMonitor_Thread(const CMonitor_Thread&) = delete;
    CMonitor_Thread& operator=(const CMonitor_Thread&) = delete;

    // Opens the port and starts reading, decoding by the record. False when the port cannot
    // be opened; it is then not held, and OpenFault says why.
    bool Start(const PortSettings& settings, const PARAM_KV& record, int model);
    const SerialFault& OpenFault() const { return open_fault_; }
    // Stops reading and closes the port; returns once it is closed.
    void Stop();
    bool Running() const { return thread_.joinable(); }

private:
    void Run();

    CRS232::DevicePathLookup lookup_;
    // A driver for each Start: a Stop interrupts its reads for good.
    std::unique_ptr<CRS232> port_;
    Sink sink_;
    LostSink lost_;
    std::unique_ptr<CReading_Monitor> monitor_;
    SerialFault open_fault_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
