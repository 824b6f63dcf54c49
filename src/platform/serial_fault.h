#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Why an exchange with a serial port failed: what went wrong, at which step, with the system's
// own error number. The device records it for the system calls, the driver keeps the last one,
// and the exchanges add what the interface did wrong. No kind means no failure.

enum class SerialFaultKind {
    kNone,
    kDeviceMissing,     // no such device
    kPermissionDenied,  // group, in_group: the device's group and whether the user is in it
    kBusy,              // holder_pid, holder_command: the program that holds it, when known
    kNotSerial,         // the path names something that is not a serial line
    kSettingsRefused,   // the device refused the line settings; rate: an unsupported rate
    kSystemError,       // any other failure of a system call (os_error)
    kNoReply,           // nothing came back in time
    kGarbledReply,      // bytes came back that are no identification line; reply
    kWrongModel,        // an interface of another model answered; reply: its model tag
    kSettingsMismatch,  // the interface reports other host-link settings; reply: what it said
    kShortDump,         // position: the bytes of the 1024 that came
    kDumpsDiffer,       // position: the first offset at which the two dumps differ
    kShortEcho,         // position: the bytes of the 1024 that came back
    kEchoDiffers,       // position: the first offset at which the echo differs
    kCommandNotSent,    // a command did not leave the driver in time; reply: the command
    kAcceptNotSent,     // the accept byte did not leave the driver
    kHungUp,            // the line went dead
    kDeviceRemoved,     // the device went away while open: an adapter pulled out
    kBannerIncomplete,  // reply: the banner values that did not come
    kOverflow,          // the transmit ring was full; position: the bytes dropped
};

// The step of an exchange, or the system call, that failed.
enum class SerialStep {
    kNone,
    kOpen,
    kLock,
    kSettings,
    kRead,
    kWrite,
    kIdentify,
    kBanner,
    kRateChange,
    kFirstDump,
    kSecondDump,
    kEcho,
    kAccept,
};

struct SerialFault {
    SerialFaultKind kind = SerialFaultKind::kNone;
    SerialStep step = SerialStep::kNone;
    int os_error = 0;    // errno, or the Windows error code; 0 when the system had no say
    std::string device;  // the device path
    std::string group;   // kPermissionDenied: the group that owns the device
    bool in_group = false;
    long holder_pid = 0;  // kBusy: 0 when the holder could not be told
    std::string holder_command;
    std::string reply;     // what came back, where the kind names it
    int64_t position = 0;  // a count, an offset or a rate, as the kind says

    bool Failed() const { return kind != SerialFaultKind::kNone; }
};

// The device stopped working while open: nothing more will come from it or go to it.
inline bool IsLoss(SerialFaultKind kind) {
    return kind == SerialFaultKind::kHungUp || kind == SerialFaultKind::kDeviceRemoved;
}

// A failed read ends the line: it was lost as the failure says, or hung up where the failure
// names no loss.
inline SerialFaultKind LossOf(SerialFaultKind failure) {
    return IsLoss(failure) ? failure : SerialFaultKind::kHungUp;
}

inline SerialFault MakeFault(SerialFaultKind kind, SerialStep step = SerialStep::kNone,
                             int os_error = 0, std::string device = "") {
    SerialFault fault;
    fault.kind = kind;
    fault.step = step;
    fault.os_error = os_error;
    fault.device = std::move(device);
    return fault;
}
