#include "comm/serial_fault_text.h"

#include <cstdio>

#include "platform/device_fault_details.h"
#include "setup/param_kv.h"

namespace {

std::string Number(int64_t value) {
    return std::to_string(value);
}

// "the first dump", "the echo": where in an exchange the fault came.
std::string StepText(SerialStep step) {
    switch (step) {
        case SerialStep::kOpen:
            return "open";
        case SerialStep::kLock:
            return "exclusive lock";
        case SerialStep::kSettings:
            return "line settings";
        case SerialStep::kRead:
            return "read";
        case SerialStep::kWrite:
            return "write";
        case SerialStep::kIdentify:
            return "identification";
        case SerialStep::kBanner:
            return "banner";
        case SerialStep::kRateChange:
            return "change to 57600 baud";
        case SerialStep::kFirstDump:
            return "first dump";
        case SerialStep::kSecondDump:
            return "second dump";
        case SerialStep::kEcho:
            return "echo";
        case SerialStep::kAccept:
            return "accept byte";
        case SerialStep::kNone:
            break;
    }
    return "";
}

std::string SystemSays(const SerialFault& fault) {
    return fault.os_error != 0 ? " (" + SystemErrorText(fault.os_error) + ")" : "";
}

std::string Holder(const SerialFault& fault) {
    std::string text = "PID " + std::to_string(fault.holder_pid);
    if (!fault.holder_command.empty()) {
        text += " (" + fault.holder_command + ")";
    }
    return text;
}

// Bytes as text, with the bytes that are not printable in hex.
std::string Quoted(const std::string& bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text + "\"";
}

std::string InStep(const SerialFault& fault) {
    const std::string step = StepText(fault.step);
    return step.empty() ? "" : " in the " + step;
}

}  // namespace

std::string LineText(const PortSettings& settings) {
    char text[48];
    std::snprintf(text, sizeof text, "%d-%c-%d-%d", static_cast<int>(settings.baud),
                  static_cast<char>(settings.parity), static_cast<int>(settings.data_bits),
                  static_cast<int>(settings.stop_bits));
    return text;
}

std::string FaultReason(const SerialFault& fault) {
    switch (fault.kind) {
        case SerialFaultKind::kNone:
            return "";
        case SerialFaultKind::kDeviceMissing:
            return "device missing" + SystemSays(fault);
        case SerialFaultKind::kPermissionDenied:
            if (fault.group.empty()) {
                return "permission denied" + SystemSays(fault);
            }
            return "permission denied: the device belongs to the group " + fault.group +
                   (fault.in_group ? ", and you are in it" : ", and you are not in it");
        case SerialFaultKind::kBusy:
            return fault.holder_pid != 0 ? "busy: held by " + Holder(fault)
                                         : "busy: held by another program";
        case SerialFaultKind::kNotSerial:
            return "not a serial device";
        case SerialFaultKind::kSettingsRefused:
            if (fault.position > 0) {
                return "settings refused: the device does not take " + Number(fault.position) +
                       " baud" + SystemSays(fault);
            }
            return "settings refused" + SystemSays(fault);
        case SerialFaultKind::kSystemError:
            return StepText(fault.step) + " failed" + SystemSays(fault);
        case SerialFaultKind::kNoReply:
            return "no reply";
        case SerialFaultKind::kGarbledReply:
            return "garbled reply: " + Quoted(fault.reply) + " is no identification line";
        case SerialFaultKind::kWrongModel:
            return "wrong model: the interface answered " + Quoted(fault.reply);
        case SerialFaultKind::kSettingsMismatch:
            return "settings echo mismatch: the interface reported " + Quoted(fault.reply);
        case SerialFaultKind::kShortDump:
            return "short dump: " + Number(fault.position) + " of " +
                   Number(static_cast<int64_t>(kParamKvSize)) + " bytes" + InStep(fault);
        case SerialFaultKind::kDumpsDiffer:
            return "the two dumps differ, first at offset " + Number(fault.position);
        case SerialFaultKind::kShortEcho:
            return "short echo: " + Number(fault.position) + " of " +
                   Number(static_cast<int64_t>(kParamKvSize)) + " bytes";
        case SerialFaultKind::kEchoDiffers:
            return "the echo differs from the setup sent, first at offset " +
                   Number(fault.position);
        case SerialFaultKind::kCommandNotSent:
            return "the command " + fault.reply + " did not leave the line";
        case SerialFaultKind::kAcceptNotSent:
            return "the accept byte was not sent";
        case SerialFaultKind::kHungUp:
            return "the line hung up" + InStep(fault);
        case SerialFaultKind::kDeviceRemoved:
            return "the device was removed" + InStep(fault);
        case SerialFaultKind::kBannerIncomplete:
            return "the banner lacked: " + fault.reply;
        case SerialFaultKind::kOverflow:
            return "the transmit buffer was full: " + Number(fault.position) +
                   " bytes were dropped";
    }
    return "";
}

std::string FaultHint(const SerialFault& fault) {
    switch (fault.kind) {
        case SerialFaultKind::kDeviceMissing:
            return "plug the adapter in, or assign its path in Available Serial Ports";
        case SerialFaultKind::kPermissionDenied:
            if (fault.group.empty()) {
                return "";
            }
            return fault.in_group
                       ? "check the permissions of " + fault.device
                       : "add yourself to the group " + fault.group + " and log in again";
        case SerialFaultKind::kBusy:
            return fault.holder_pid != 0 ? "close the program that holds it: " + Holder(fault)
                                         : "close the program that holds it";
        case SerialFaultKind::kNotSerial:
            return "assign the path of a serial device in Available Serial Ports";
        case SerialFaultKind::kDeviceRemoved:
            return "plug the adapter in again, then try again";
        case SerialFaultKind::kNoReply:
            return "check that the interface is switched on and cabled to this port";
        case SerialFaultKind::kWrongModel:
            return fault.reply.starts_with("KV4")   ? "choose the Kv4 model"
                   : fault.reply.starts_with("KV8") ? "choose the Kv8 model"
                                                    : "";
        default:
            return "";
    }
}

std::string FaultLine(int port, const SerialFault& fault) {
    std::string line = "COM" + std::to_string(port);
    if (!fault.device.empty()) {
        line += " " + fault.device;
    }
    line += ": " + FaultReason(fault);
    const std::string hint = FaultHint(fault);
    return hint.empty() ? line : line + "; " + hint;
}

int FaultRank(SerialFaultKind kind) {
    // Least telling first. No default: the compiler names a kind that is left out.
    switch (kind) {
        case SerialFaultKind::kNone:
            return 0;
        case SerialFaultKind::kNoReply:
            return 1;
        case SerialFaultKind::kBannerIncomplete:
            return 2;
        case SerialFaultKind::kGarbledReply:
            return 3;
        case SerialFaultKind::kHungUp:
            return 4;
        case SerialFaultKind::kSettingsMismatch:
            return 5;
        case SerialFaultKind::kShortDump:
            return 6;
        case SerialFaultKind::kDumpsDiffer:
            return 7;
        case SerialFaultKind::kShortEcho:
            return 8;
        case SerialFaultKind::kEchoDiffers:
            return 9;
        case SerialFaultKind::kCommandNotSent:
            return 10;
        case SerialFaultKind::kAcceptNotSent:
            return 11;
        case SerialFaultKind::kOverflow:
            return 12;
        case SerialFaultKind::kWrongModel:
            return 13;
        case SerialFaultKind::kSystemError:
            return 14;
        case SerialFaultKind::kSettingsRefused:
            return 15;
        case SerialFaultKind::kNotSerial:
            return 16;
        case SerialFaultKind::kDeviceMissing:
            return 17;
        // It tells why the device is missing at the candidates that follow.
        case SerialFaultKind::kDeviceRemoved:
            return 18;
        case SerialFaultKind::kBusy:
            return 19;
        case SerialFaultKind::kPermissionDenied:
            return 20;
    }
    return 0;
}
