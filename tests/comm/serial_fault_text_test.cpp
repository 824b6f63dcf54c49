// The words of each serial fault: every kind says what went wrong, and where the user can do
// something about it, what.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <set>

#include "comm/serial_fault_text.h"
#include "platform/device_fault_details.h"

namespace {

struct FaultCase {
    const char* name;
    SerialFault fault;
    const char* line;
};

void PrintTo(const FaultCase& row, std::ostream* out) {
    *out << row.name;
}

SerialFault With(SerialFaultKind kind, SerialStep step, int64_t position = 0,
                 std::string reply = "", int os_error = 0) {
    SerialFault fault = MakeFault(kind, step, os_error, "/dev/ttyUSB0");
    fault.position = position;
    fault.reply = std::move(reply);
    return fault;
}

SerialFault Denied(bool in_group) {
    SerialFault fault = With(SerialFaultKind::kPermissionDenied, SerialStep::kOpen, 0, "", EACCES);
    fault.group = "dialout";
    fault.in_group = in_group;
    return fault;
}

SerialFault Busy(long pid) {
    SerialFault fault = With(SerialFaultKind::kBusy, SerialStep::kOpen, 0, "", EBUSY);
    fault.holder_pid = pid;
    fault.holder_command = pid != 0 ? "cutecom" : "";
    return fault;
}

using K = SerialFaultKind;
using S = SerialStep;

const FaultCase kFaultCases[] = {
    {"missing", With(K::kDeviceMissing, S::kOpen, 0, "", ENOENT),
     "COM3 /dev/ttyUSB0: device missing (No such file or directory); plug the adapter in, or "
     "assign its path in Available Serial Ports"},
    {"denied_not_in_group", Denied(false),
     "COM3 /dev/ttyUSB0: permission denied: the device belongs to the group dialout, and you are "
     "not in it; add yourself to the group dialout and log in again"},
    {"denied_in_group", Denied(true),
     "COM3 /dev/ttyUSB0: permission denied: the device belongs to the group dialout, and you are "
     "in it; check the permissions of /dev/ttyUSB0"},
    {"busy_holder_known", Busy(1234),
     "COM3 /dev/ttyUSB0: busy: held by PID 1234 (cutecom); close the program that holds it: PID "
     "1234 (cutecom)"},
    {"busy_holder_unknown", Busy(0),
     "COM3 /dev/ttyUSB0: busy: held by another program; close the program that holds it"},
    {"unsupported_rate", With(K::kSettingsRefused, S::kSettings, 31250, "", EINVAL),
     "COM3 /dev/ttyUSB0: settings refused: the device does not take 31250 baud (Invalid "
     "argument)"},
    {"no_reply", With(K::kNoReply, S::kIdentify),
     "COM3 /dev/ttyUSB0: no reply; check that the interface is switched on and cabled to this "
     "port"},
    {"garbled", With(K::kGarbledReply, S::kIdentify, 0, "\x93z\r"),
     "COM3 /dev/ttyUSB0: garbled reply: \"\\x93z\\x0D\" is no identification line"},
    {"wrong_model", With(K::kWrongModel, S::kIdentify, 0, "KV4-00,"),
     "COM3 /dev/ttyUSB0: wrong model: the interface answered \"KV4-00,\"; choose the Kv4 model"},
    {"settings_echo", With(K::kSettingsMismatch, S::kIdentify, 0, "  4800-N-8-1"),
     "COM3 /dev/ttyUSB0: settings echo mismatch: the interface reported \"  4800-N-8-1\""},
    {"short_dump", With(K::kShortDump, S::kSecondDump, 512),
     "COM3 /dev/ttyUSB0: short dump: 512 of 1024 bytes in the second dump"},
    {"dumps_differ", With(K::kDumpsDiffer, S::kSecondDump, 17),
     "COM3 /dev/ttyUSB0: the two dumps differ, first at offset 17"},
    {"short_echo", With(K::kShortEcho, S::kEcho, 0),
     "COM3 /dev/ttyUSB0: short echo: 0 of 1024 bytes"},
    {"echo_differs", With(K::kEchoDiffers, S::kEcho, 1023),
     "COM3 /dev/ttyUSB0: the echo differs from the setup sent, first at offset 1023"},
    {"accept_not_sent", With(K::kAcceptNotSent, S::kAccept),
     "COM3 /dev/ttyUSB0: the accept byte was not sent"},
    {"hung_up", With(K::kHungUp, S::kFirstDump, 0, "", EIO),
     "COM3 /dev/ttyUSB0: the line hung up in the first dump"},
    {"removed", With(K::kDeviceRemoved, S::kFirstDump, 0, "", EIO),
     "COM3 /dev/ttyUSB0: the device was removed in the first dump; plug the adapter in again, "
     "then try again"},
    {"banner", With(K::kBannerIncomplete, S::kBanner, 0, "Serial number"),
     "COM3 /dev/ttyUSB0: the banner lacked: Serial number"},
};

class SerialFaultTextTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SerialFaultTextTest, SaysWhatWentWrongAndWhatToDo) {
    const FaultCase& c = GetParam();
    std::string expected = c.line;
    if (c.fault.os_error != 0) {
        // The table words the reason as the C library does; the system may word it its own way.
        const std::string library = std::strerror(c.fault.os_error);
        const auto at = expected.find("(" + library + ")");
        if (at != std::string::npos) {
            expected.replace(at + 1, library.size(), SystemErrorText(c.fault.os_error));
        }
    }
    EXPECT_EQ(FaultLine(3, c.fault), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SerialFaultTextTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SerialFaultRank, ARefusedOpenOutranksASilentLineAndNothingOutranksItself) {
    EXPECT_GT(FaultRank(SerialFaultKind::kPermissionDenied), FaultRank(SerialFaultKind::kNoReply));
    EXPECT_GT(FaultRank(SerialFaultKind::kBusy), FaultRank(SerialFaultKind::kWrongModel));
    EXPECT_GT(FaultRank(SerialFaultKind::kWrongModel), FaultRank(SerialFaultKind::kNoReply));
    EXPECT_GT(FaultRank(SerialFaultKind::kNoReply), FaultRank(SerialFaultKind::kNone));
    // A removal explains the missing device of the candidates after it.
    EXPECT_GT(FaultRank(SerialFaultKind::kDeviceRemoved),
              FaultRank(SerialFaultKind::kDeviceMissing));
    EXPECT_GT(FaultRank(SerialFaultKind::kDeviceRemoved), FaultRank(SerialFaultKind::kHungUp));
    std::set<int> ranks;
    for (const FaultCase& row : kFaultCases) {
        ranks.insert(FaultRank(row.fault.kind));
    }
    EXPECT_EQ(ranks.size(), std::size(kFaultCases) - 2);  // denied and busy have two rows
}

}  // namespace
