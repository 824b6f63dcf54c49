#include "readings/monitor_thread.h"

namespace {

// One wait for bytes: long, as a Stop interrupts it and a silent line should cost nothing.
constexpr std::chrono::milliseconds kWait = std::chrono::hours(1);

}  // namespace

CMonitor_Thread::CMonitor_Thread(CRS232::DevicePathLookup lookup, Sink sink, LostSink lost)
    : lookup_(std::move(lookup)), sink_(std::move(sink)), lost_(std::move(lost)) {}

CMonitor_Thread::~CMonitor_Thread() {
    Stop();
}

bool CMonitor_Thread::Start(const PortSettings& settings, const PARAM_KV& record, int model) {
    Stop();
    port_ = std::make_unique<CRS232>();
    port_->SetDevicePathLookup(lookup_);
    monitor_ = std::make_unique<CReading_Monitor>(*port_, record, model);
    open_fault_ = SerialFault{};
    if (!monitor_->Open(settings)) {
        open_fault_ = monitor_->Fault();
        monitor_.reset();
        return false;
    }
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CMonitor_Thread::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        port_->InterruptReads();
        thread_.join();
    }
    if (monitor_) {
        monitor_->Close();
        monitor_.reset();
    }
    port_.reset();
}

void CMonitor_Thread::Run() {
    std::vector<DecodedPacket> packets;
    while (!stop_) {
        packets.clear();
        monitor_->Read(kWait, packets);
        if (!packets.empty()) {
            const LogClock::time_point now = LogClock::now();
            std::vector<TimedPacket> timed;
            timed.reserve(packets.size());
            for (DecodedPacket& packet : packets) {
                timed.push_back(TimedPacket{now, std::move(packet)});
            }
            sink_(std::move(timed));
        }
        if (monitor_->Lost()) {
            if (lost_) {
                lost_(monitor_->Fault());
            }
            return;
        }
    }
}
