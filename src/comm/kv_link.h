#pragma once

#include <array>
#include <cstdint>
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
    // Asks the serial test program to let go of the port, and to take it back.
    virtual void ReleasePort() = 0;
    virtual void ResumePort() = 0;
};
