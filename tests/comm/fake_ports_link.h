/*
 * Simulates a map of port numbers to what sits behind each one. Ports are reached through the
 * link's own Identify and ReadBanner, or through per-port CProbe objects that may run on other
 * threads. Both paths call Answer, which only reads ports_, so probes and link meet the same
 * results. Link calls go into calls_ under mutex_, while probes only raise a counter under that
 * mutex, since their order across threads varies. Identify success and TakeProbe set the open
 * port, which ReadBanner logs and clears; ReadSetup and SendSetup always fail.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/kv_link.h"

// Several ports, each with what is behind it, reached one at a time through the link or side by
// side through probes. Every probe's thread goes through the same answers, so both ways meet
// the same ports.
class CFake_Ports_Link : public CKv_Link {
public:
    // kBusy and kVanished fail at the open step, and kNothing never replies. kInterface and
    // kWrongEcho go on to the settings checks, where kWrongEcho always ends in a settings
    // mismatch.
    enum class Behind { kNothing, kInterface, kWrongEcho, kBusy, kVanished };
    struct Port {
        Behind behind = Behind::kNothing;
        PortSettings at{};  // kInterface, kWrongEcho: the host link it runs at
        int model = kModelKv8;
    };

    explicit CFake_Ports_Link(std::map<int, Port> ports, bool probes = true)
        : ports_(std::move(ports)), probes_(probes) {}

    // What the port answers to one identification, and why it failed.
    bool Answer(const PortSettings& settings, int model, SerialFault& fault) const {
        const auto found = ports_.find(settings.port);
        // A port missing from the map behaves as a default Port, that is kNothing.
        const Port port = found == ports_.end() ? Port{} : found->second;
        fault = SerialFault{};
        switch (port.behind) {
            case Behind::kBusy:
                fault = MakeFault(SerialFaultKind::kBusy, SerialStep::kOpen);
                return false;
            case Behind::kVanished:
                fault = MakeFault(SerialFaultKind::kDeviceMissing, SerialStep::kOpen);
                return false;
            case Behind::kNothing:
                fault = MakeFault(SerialFaultKind::kNoReply, SerialStep::kIdentify);
                return false;
            case Behind::kInterface:
            case Behind::kWrongEcho:
                break;
        }
        // The checks run in a fixed order. With at = 19200 'E' 7 1, a 9600 request gets no reply
        // whatever the model; a 19200 request for another model gets wrong model; a 19200 'N' 8 1
        // request for the right model gets settings mismatch.
        if (settings.baud != port.at.baud) {
            fault = MakeFault(SerialFaultKind::kNoReply, SerialStep::kIdentify);
            return false;
        }
        if (model != port.model) {
            fault = MakeFault(SerialFaultKind::kWrongModel, SerialStep::kIdentify);
            return false;
        }
        // The comparison is of whole settings, port number included.
        if (port.behind == Behind::kWrongEcho || !(settings == port.at)) {
            fault = MakeFault(SerialFaultKind::kSettingsMismatch, SerialStep::kIdentify);
            return false;
        }
        return true;
    }

    bool Identify(const PortSettings& settings, int model) override {
        Note("identify COM" + std::to_string(settings.port));
        // Answer writes straight into last_fault_, so a success leaves it cleared.
        const bool found = Answer(settings, model, last_fault_);
        if (found) {
            // A failed identification leaves the previously open port in place.
            open_port_ = settings.port;
        }
        return found;
    }
    BannerValues ReadBanner() override {
        Note("banner COM" + std::to_string(open_port_));
        // Logs whichever port is open and then clears it; the banner values are always the same.
        open_port_ = 0;
        return {"KV8-00", "  1.07", "  2024-03-01", "00123"};
    }
    bool ReadSetup(const PortSettings&, SetupImage&) override { return false; }
    bool SendSetup(const PortSettings&, const SetupImage&) override { return false; }
    SerialFault LastFault() const override { return last_fault_; }
    void ReleasePort() override { Note("release"); }
    void ResumePort() override { Note("resume"); }

    std::unique_ptr<CKv_Probe> OpenProbe(int port) override {
        // With probes off, callers get no probe and must fall back to the link's own Identify.
        if (!probes_) {
            return nullptr;
        }
        return std::make_unique<CProbe>(*this, port);
    }
    void TakeProbe(CKv_Probe& probe) override {
        Note("take COM" + std::to_string(probe.Port()));
        // The probe's port becomes the open one, so a following ReadBanner logs that port.
        open_port_ = probe.Port();
    }

    // What the link was asked, in order; the probes' identifications are counted apart, as
    // their order between ports is the threads'.
    std::vector<std::string> Calls() const {
        // Returns a copy taken under the lock, so it can be read while probes still run.
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    int ProbeIdentifications() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return probe_identifications_;
    }

private:
    class CProbe : public CKv_Probe {
    public:
        CProbe(CFake_Ports_Link& link, int port) : link_(link), port_(port) {}
        int Port() const override { return port_; }
        bool Identify(const PortSettings& settings, int model) override {
            {
                std::lock_guard<std::mutex> lock(link_.mutex_);
                // Counted before the interrupt check, so interrupted attempts count too.
                ++link_.probe_identifications_;
            }
            // Interrupt may come from another thread, hence the atomic flag. After it, every
            // Identify fails with no reply without consulting the ports.
            if (interrupted_) {
                fault_ = MakeFault(SerialFaultKind::kNoReply, SerialStep::kIdentify);
                return false;
            }
            // Each probe keeps its own fault, so parallel probes do not overwrite one another's or
            // the link's last_fault_.
            return link_.Answer(settings, model, fault_);
        }
        SerialFault LastFault() const override { return fault_; }
        void Interrupt() override { interrupted_ = true; }

    private:
        CFake_Ports_Link& link_;
        int port_;
        SerialFault fault_;
        std::atomic<bool> interrupted_{false};
    };

    void Note(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }

    std::map<int, Port> ports_;
    bool probes_;
    SerialFault last_fault_;
    int open_port_ = 0;
    // Mutable so the const readers Calls and ProbeIdentifications can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    int probe_identifications_ = 0;
};
