#pragma once

#include "comm/kv_link.h"
#include "comm/port_holder.h"
#include "comm/port_sharing_notice.h"
#include "comm/rs232.h"
#include "setup/settings_store.h"

// The exchanges with the interface on the document's one driver, with the port-sharing
// notice. COM numbers reach their devices through the serial device map of the store.
class CRS232_Link : public CKv_Link {
public:
    CRS232_Link(CRS232& port, const CSettings_Store& store);

    bool Identify(const PortSettings& settings, int model) override;
    BannerValues ReadBanner() override;
    bool ReadSetup(const PortSettings& settings, SetupImage& image) override;
    bool SendSetup(const PortSettings& settings, const SetupImage& image) override;
    SerialFault LastFault() const override { return port_.LastFault(); }
    std::unique_ptr<CKv_Probe> OpenProbe(int port) override;
    void TakeProbe(CKv_Probe& probe) override;
    void ReleasePort() override;
    void ResumePort() override;
    // The program's own holder of the port, released and resumed with the serial test program.
    void SetPortHolder(CPort_Holder* holder) { holder_ = holder; }

private:
    CRS232& port_;
    const CSettings_Store& store_;
    CPort_Sharing_Notice notice_;
    CPort_Holder* holder_ = nullptr;
};
