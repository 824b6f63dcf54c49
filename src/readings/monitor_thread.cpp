#include "readings/monitor_thread.h"

namespace {

// How long one wait for bytes lasts: the longest a Stop waits for the thread.
constexpr std::chrono::milliseconds kWait{100};

}  // namespace

CMonitor_Thread::CMonitor_Thread(CRS232::DevicePathLookup lookup, Sink sink, LostSink lost)
    : sink_(std::move(sink)), lost_(std::move(lost)) {
    port_.SetDevicePathLookup(std::move(lookup));
}

CMonitor_Thread::~CMonitor_Thread() {
    Stop();
}

bool CMonitor_Thread::Start(const PortSettings& settings, const PARAM_KV& record, int model) {
    Stop();
    monitor_ = std::make_unique<CReading_Monitor>(port_, record, model);
    if (!monitor_->Open(settings)) {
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
        thread_.join();
    }
    if (monitor_) {
        monitor_->Close();
        monitor_.reset();
    }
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
                lost_();
            }
            return;
        }
    }
}
