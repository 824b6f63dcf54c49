#pragma once

#include "comm/kv_connection.h"

// The connection a benchmark's settings store remembers, as a find at that host link leaves it:
// the next find tries it first.
inline void RememberConnection(CSettings_Store& store, const PortSettings& link, int baud_code,
                               int comm_code) {
    store.WriteProfileInt(kSettingsSection, kComPortKey, link.port);
    store.WriteProfileInt(kSettingsSection, kBaudRateKey, link.baud);
    store.WriteProfileInt(kSettingsSection, kParityKey, link.parity);
    store.WriteProfileInt(kSettingsSection, kDataBitsKey, link.data_bits);
    store.WriteProfileInt(kSettingsSection, kStopBitsKey, link.stop_bits);
    store.WriteProfileInt(kSettingsSection, kBaudRateCodeKey, baud_code);
    store.WriteProfileInt(kSettingsSection, kCommParamCodeKey, comm_code);
}
