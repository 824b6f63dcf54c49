#pragma once

#include <cstdint>

#include "setup/code_tables.h"

// What the serial port driver takes: a COM number and the line settings.
struct PortSettings {
    int32_t port = -1;
    int32_t baud = 9600;
    int32_t parity = 'N';  // 'N', 'E', 'O', 'M' or 'S'
    int32_t data_bits = 8;
    int32_t stop_bits = 1;

    bool operator==(const PortSettings&) const = default;
};

// A connection found by the interface search: the line settings and the codes that gave them.
struct ConnectionSettings {
    PortSettings port;
    int32_t baud_code = kBaud9600Code;
    int32_t comm_code = 0;

    bool operator==(const ConnectionSettings&) const = default;
};
