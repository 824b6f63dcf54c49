#pragma once

#include <string>
#include <vector>

// The serial devices the computer offers, found afresh at each call, in a fixed order. Each
// is named by its most stable path: the /dev/serial/by-id/ link where there is one, so that a
// USB adapter keeps its name when it is plugged into another socket.
std::vector<std::string> ListSerialDevices();

// True when the path names an existing device; symbolic links are followed.
bool SerialDeviceExists(const std::string& path);
