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
    // The line goes dead: the device closes and the program's end reads a hang-up. The link
    // stays where it is, as the name of a port whose line went dead.
    void HangUp();
    // The adapter is pulled out: its link goes first, then the device, whose other end then
    // reads a hang-up. A new pseudo-terminal, set to `line`, waits without a link to be plugged
    // in: a device of its own, as an adapter plugged in again comes back as another
    // /dev/ttyUSBn.
    bool PullOut(const SimLine& line);
    // The waiting pseudo-terminal gets the link.
    bool PlugIn();
    bool PluggedIn() const { return master_ >= 0; }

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
    struct Pair {
        int master = -1;
        int device = -1;  // kept open so the link stays up while the program's port is closed
        std::string path;
    };
    static bool OpenPair(const SimLine& line, Pair& pair);
    static void ClosePair(Pair& pair);

    int master_ = -1;
    int device_ = -1;
    std::string device_path_;
    std::string link_path_;
    Pair spare_;               // pulled out: the device that comes back
    std::string pulled_link_;  // pulled out: where the link goes back
};
