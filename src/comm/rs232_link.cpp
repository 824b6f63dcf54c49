#include "comm/rs232_link.h"

#include <cstring>

#include "comm/kv_protocol.h"
#include "comm/port_inventory.h"

CRS232_Link::CRS232_Link(CRS232& port, const CSettings_Store& store) : port_(port) {
    port_.SetDevicePathLookup([&store](int32_t number) { return DevicePathOfPort(store, number); });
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
    notice_.Release();
}

void CRS232_Link::ResumePort() {
    notice_.Resume();
}
