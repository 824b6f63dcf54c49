#pragma once

#include "comm/kv_connection.h"

// The connection a benchmark's settings store remembers, as a find at that host link leaves it:
// the next find tries it first.
inline void RememberConnection(CSettings_Store& store, const PortSettings& link, int baud_code,
                               int comm_code) {
    WriteInteger(store, Setting::kComPort, link.port);
    WriteInteger(store, Setting::kBaudRate, link.baud);
    WriteInteger(store, Setting::kParity, link.parity);
    WriteInteger(store, Setting::kDataBits, link.data_bits);
    WriteInteger(store, Setting::kStopBits, link.stop_bits);
    WriteInteger(store, Setting::kBaudRateCode, baud_code);
    WriteInteger(store, Setting::kCommParamCode, comm_code);
}
