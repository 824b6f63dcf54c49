#pragma once

#include <string>
#include <vector>

// The serial devices the computer offers, found afresh at each call, in a fixed order. On
// Linux each is named by its most stable path: the /dev/serial/by-id/ link where there is one,
// so that a USB adapter keeps its name when it is plugged into another socket. On Windows
// each is the port name the system's device map gives ("COM3").
std::vector<std::string> ListSerialDevices();

// The port number the system itself gives a device: n for COMn on Windows. 0 where devices
// have no number of their own (Linux), and the device map gives them one.
int SystemPortNumber(const std::string& device);

// True when the path names an existing device; symbolic links are followed.
bool SerialDeviceExists(const std::string& path);

// True for a device that is no port for the interface although it is a serial line: the
// active system console (a probe there would write onto it), and an 8250 slot with no UART.
// ListSerialDevices leaves these out.
bool SerialDeviceLeftOut(const std::string& path);
