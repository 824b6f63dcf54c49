#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial_fault.h"
#include "setup/param_kv.h"
#include "setup/port_settings.h"

// The values of the interface's banner; an empty text is a value that did not arrive.
struct BannerValues {
    std::string model_number;
    std::string firmware_version;
    std::string firmware_date;
    std::string serial_number;

    bool Complete() const {
        return !model_number.empty() && !firmware_version.empty() && !firmware_date.empty() &&
               !serial_number.empty();
    }
};

using SetupImage = std::array<uint8_t, kParamKvSize>;

// One port's own line to the interface, on a driver of its own, so that the search can try
// several ports at once. Identify runs on the probe's thread; Interrupt may come from any.
class CKv_Probe {
public:
    virtual ~CKv_Probe() = default;
    virtual int Port() const = 0;
    // As CKv_Link::Identify, on this probe's port only.
    virtual bool Identify(const PortSettings& settings, int model) = 0;
    virtual SerialFault LastFault() const = 0;
    // The identification in progress, and every later one, fails at once.
    virtual void Interrupt() = 0;
};

// The exchanges with the interface and the port-sharing notice, as the search and the
// transfer use them. The program and kvctl run them on the real driver; tests may script them.
class CKv_Link {
public:
    virtual ~CKv_Link() = default;
    // Identifies the interface of the model at the settings; on success the port stays open
    // for the banner, on failure it is closed.
    virtual bool Identify(const PortSettings& settings, int model) = 0;
    // On the port that Identify left open: the banner, then the port is drained and closed.
    virtual BannerValues ReadBanner() = 0;
    virtual bool ReadSetup(const PortSettings& settings, SetupImage& image) = 0;
    virtual bool SendSetup(const PortSettings& settings, const SetupImage& image) = 0;
    // Why the last exchange failed; no kind after one that went well. A banner that lacked
    // values leaves a kBannerIncomplete fault.
    virtual SerialFault LastFault() const = 0;
    // A probe of the port (1-24), made on the caller's thread; none where the link cannot
    // try ports side by side.
    virtual std::unique_ptr<CKv_Probe> OpenProbe(int port) {
        static_cast<void>(port);
        return nullptr;
    }
    // The port that a probe's Identify left open becomes the link's own, as if its own
    // Identify had opened it: the banner follows there.
    virtual void TakeProbe(CKv_Probe& probe) { static_cast<void>(probe); }
    // Asks the serial test program to let go of the port, and to take it back.
    virtual void ReleasePort() = 0;
    virtual void ResumePort() = 0;
};
