#include "comm/rs232_link.h"

#include <cstring>

#include "comm/kv_protocol.h"
#include "comm/port_inventory.h"

namespace {

// A port on a driver of its own. Its device path is looked up when the probe is made, on the
// caller's thread: the settings store is not read from the probe's.
class CRS232_Probe : public CKv_Probe {
public:
    CRS232_Probe(int port, const std::string& path) : port_number_(port) {
        port_.SetDevicePathLookup([path](int32_t) { return path; });
    }

    int Port() const override { return port_number_; }
    bool Identify(const PortSettings& settings, int model) override {
        return ::Identify(port_, settings, model);
    }
    SerialFault LastFault() const override { return port_.LastFault(); }
    void Interrupt() override { port_.InterruptReads(); }
    CRS232& Driver() { return port_; }

private:
    int port_number_;
    CRS232 port_;
};

}  // namespace

CRS232_Link::CRS232_Link(CRS232& port, const CSettings_Store& store) : port_(port), store_(store) {
    port_.SetDevicePathLookup([&store](int32_t number) { return DevicePathOfPort(store, number); });
}

std::unique_ptr<CKv_Probe> CRS232_Link::OpenProbe(int port) {
    return std::make_unique<CRS232_Probe>(port, DevicePathOfPort(store_, port));
}

void CRS232_Link::TakeProbe(CKv_Probe& probe) {
    if (auto* own = dynamic_cast<CRS232_Probe*>(&probe)) {
        port_.TakeOpenPort(own->Driver());
    }
}

bool CRS232_Link::Identify(const PortSettings& settings, int model) {
    return ::Identify(port_, settings, model);
}

BannerValues CRS232_Link::ReadBanner() {
    const BannerInfo info = ::ReadBanner(port_);
    return {info.model_name.value_or(""), info.firmware_version.value_or(""),
            info.firmware_date.value_or(""), info.serial_number.value_or("")};
}

bool CRS232_Link::ReadSetup(const PortSettings& settings, SetupImage& image) {
    PARAM_KV record;
    if (!::ReadSetup(port_, settings, record)) {
        return false;
    }
    std::memcpy(image.data(), &record, image.size());
    return true;
}

bool CRS232_Link::SendSetup(const PortSettings& settings, const SetupImage& image) {
    PARAM_KV record;
    std::memcpy(&record, image.data(), image.size());
    return ::SendSetup(port_, settings, record);
}

void CRS232_Link::ReleasePort() {
    if (holder_ != nullptr) {
        holder_->LetGo();
    }
    notice_.Release();
}

void CRS232_Link::ResumePort() {
    notice_.Resume();
    if (holder_ != nullptr) {
        holder_->TakeBack();
    }
}
