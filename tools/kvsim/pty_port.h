#pragma once

#include <cstddef>
#include <string>

#include "kv_simulator.h"

// The simulator's end of a pseudo-terminal. The program opens the other end, the device,
// as it would open a serial port; a link at a chosen path points to that device.
class CPty_Port {
public:
    CPty_Port() = default;
    ~CPty_Port();
    CPty_Port(const CPty_Port&) = delete;
    CPty_Port& operator=(const CPty_Port&) = delete;

    bool Open(const SimLine& line);
    bool MakeLink(const std::string& path);
    void Close();

    int Descriptor() const { return master_; }
    const std::string& DevicePath() const { return device_path_; }
    // Whether the program's end is set to the line: the rate and the stop bits are what a
    // pseudo-terminal carries (it keeps no data size or parity of its own).
    bool SettingsMatch(const SimLine& line) const;
    // Bytes sent that the program's end has not read yet.
    std::size_t HostQueued() const;
    // What the program's end is set to, as far as it can be seen, for the log.
    std::string SettingsText() const;

private:
    int master_ = -1;
    int device_ = -1;  // kept open so the link stays up while the program's port is closed
    std::string device_path_;
    std::string link_path_;
};
