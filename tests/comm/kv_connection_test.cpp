#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "comm/kv_connection.h"
#include "fake_link.h"
#include "setup/param_ops.h"
#include "support/counting_settings_store.h"

namespace {

// Two usable ports, COM1 and COM2, as the scan finds them.
SerialDeviceSource TwoPorts() {
    return {[] {
                return std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1"};
            },
            [](const std::string&) { return true; }};
}

struct Fixture {
    CCounting_Settings_Store store;
    CFake_Link link;
    CRecording_Feedback feedback;
    CKv_Connection connection{store, link, feedback, TwoPorts()};

    int Int(Setting key) { return store.GetProfileInt(kSettingsSection, KeyName(key), -999); }
    void Remember(int port, int baud, char parity, int data, int stop, int baud_code,
                  int comm_code) {
        WriteInteger(store, Setting::kComPort, port);
        WriteInteger(store, Setting::kBaudRate, baud);
        WriteInteger(store, Setting::kParity, parity);
        WriteInteger(store, Setting::kDataBits, data);
        WriteInteger(store, Setting::kStopBits, stop);
        WriteInteger(store, Setting::kBaudRateCode, baud_code);
        WriteInteger(store, Setting::kCommParamCode, comm_code);
    }
};

TEST(InterfaceSearch, TriesBaudThenPortThenParametersAndRemembersTheFind) {
    Fixture f;
    ASSERT_TRUE(f.connection.Find(kModelKv8));
    // clang-format off
    const std::vector<PortSettings> expected = {
        {1, 9600, 'N', 8, 1},  {1, 9600, 'E', 7, 1},  {2, 9600, 'N', 8, 1},  {2, 9600, 'E', 7, 1},
        {1, 4800, 'N', 8, 1},  {1, 4800, 'E', 7, 1},  {2, 4800, 'N', 8, 1},  {2, 4800, 'E', 7, 1},
        {1, 2400, 'N', 8, 1},  {1, 2400, 'E', 7, 1},  {2, 2400, 'N', 8, 1},  {2, 2400, 'E', 7, 1},
        {1, 19200, 'N', 8, 1}, {1, 19200, 'E', 7, 1}, {2, 19200, 'N', 8, 1}, {2, 19200, 'E', 7, 1},
    };
    // clang-format on
    EXPECT_EQ(f.link.identified, expected);
    EXPECT_EQ(f.connection.Settings(), (ConnectionSettings{{2, 19200, 'E', 7, 1}, 7, 1}));
    EXPECT_EQ(f.Int(Setting::kComPort), 2);
    EXPECT_EQ(f.Int(Setting::kBaudRate), 19200);
    EXPECT_EQ(f.Int(Setting::kParity), 'E');
    EXPECT_EQ(f.Int(Setting::kDataBits), 7);
    EXPECT_EQ(f.Int(Setting::kStopBits), 1);
    EXPECT_EQ(f.Int(Setting::kBaudRateCode), 7);
    EXPECT_EQ(f.Int(Setting::kCommParamCode), 1);
    // The inventory and the connection, one write for the whole find.
    EXPECT_EQ(f.store.writes, 1);

    EXPECT_TRUE(f.connection.Connected());
    EXPECT_EQ(f.connection.Status(), (StatusLines{"COM2 @ 19.2K-E-7-1", "KV8-00  (8+1 ports)",
                                                  "00123", "1.07  (2024-03-01)"}));
    EXPECT_TRUE(f.feedback.messages.empty());
    EXPECT_EQ(f.feedback.top_line, "Searching for the Kv8 Interface on the specified serial ports");
    EXPECT_EQ(f.feedback.progress_lines.front(), "Currently checking serial port COM1 @ 9600 baud");
    EXPECT_EQ(f.feedback.progress_lines.back(), "Currently checking serial port COM2 @ 19200 baud");
    // 0 of 20, then 1 to 15 of 20.
    std::vector<int> percents = {0};
    for (int done = 1; done <= 15; ++done) {
        percents.push_back(done * 5);
    }
    EXPECT_EQ(f.feedback.percents, percents);
    EXPECT_EQ(f.feedback.opened, 1);
    EXPECT_EQ(f.feedback.closed, 1);
    EXPECT_EQ(f.feedback.waits, 0);
    EXPECT_EQ(f.link.calls.front(), "release");
    EXPECT_EQ(f.link.calls.back(), "resume");
}

TEST(InterfaceSearch, TheRememberedConnectionNeedsOneIdentification) {
    Fixture f;
    f.Remember(2, 19200, 'E', 7, 1, 7, 1);
    ASSERT_TRUE(f.connection.Find(kModelKv8));
    EXPECT_EQ(f.link.identified.size(), 1u);
    EXPECT_EQ(f.feedback.opened, 0);
    EXPECT_EQ(f.connection.Settings(), (ConnectionSettings{{2, 19200, 'E', 7, 1}, 7, 1}));
    EXPECT_EQ(f.link.calls, (std::vector<std::string>{"release", "identify", "banner", "resume"}));
}

TEST(InterfaceSearch, ARememberedPortOutsideTheUsableOnesIsSkipped) {
    for (int port : {25, 0, -1, 3}) {
        Fixture f;
        f.Remember(port, 19200, 'E', 7, 1, 7, 1);
        ASSERT_TRUE(f.connection.Find(kModelKv8)) << port;
        EXPECT_EQ(f.link.identified.size(), 16u) << port;
        EXPECT_EQ(f.link.identified.front(), (PortSettings{1, 9600, 'N', 8, 1})) << port;
        EXPECT_EQ(f.Int(Setting::kComPort), 2) << port;
    }
}

TEST(InterfaceSearch, CancelEndsTheSearchAtTheNextCandidate) {
    Fixture f;
    f.feedback.cancel_after_pumps = 3;
    EXPECT_FALSE(f.connection.Find(kModelKv8));
    EXPECT_EQ(f.link.identified.size(), 3u);
    EXPECT_FALSE(f.connection.Connected());
    EXPECT_EQ(f.connection.Settings().port.port, 0);
    EXPECT_EQ(
        f.feedback.messages,
        std::vector<std::string>{"Cannot find an Kv8 Interface connected to your PC.          "});
    EXPECT_EQ(f.feedback.closed, 1);
    EXPECT_EQ(f.Int(Setting::kComPort), -999);
    EXPECT_EQ(f.link.calls.back(), "resume");
}

TEST(InterfaceSearch, AnInterfaceOfTheOtherModelIsNotFound) {
    Fixture f;
    f.link.model = kModelKv4;
    EXPECT_FALSE(f.connection.Find(kModelKv8));
    EXPECT_EQ(f.link.identified.size(), 20u);
    EXPECT_EQ(
        f.feedback.messages,
        std::vector<std::string>{"Cannot find an Kv8 Interface connected to your PC.          "});
    EXPECT_EQ(f.feedback.icons, std::vector<MessageIcon>{MessageIcon::kExclamation});
    EXPECT_EQ(f.feedback.percents.back(), 100);
    EXPECT_EQ(f.connection.Status(), StatusLines{});
    EXPECT_EQ(f.feedback.waits, 0);

    f.link.model = kModelKv8;
    f.link.at.port = 1;
    f.link.at.baud = 9600;
    ASSERT_TRUE(f.connection.Find(kModelKv8));
    EXPECT_FALSE(f.connection.Find(kModelKv4));  // a failed find forgets the connection
    EXPECT_FALSE(f.connection.Connected());
    EXPECT_EQ(f.connection.Status(), StatusLines{});
    EXPECT_EQ(f.feedback.messages.back(),
              "Cannot find an Kv4 Interface connected to your PC.          ");
}

TEST(InterfaceSearch, WithoutPortsBothMessagesAreShown) {
    CMemory_Settings_Store store;
    CFake_Link link;
    CRecording_Feedback feedback;
    CKv_Connection connection(
        store, link, feedback,
        {[] { return std::vector<std::string>{}; }, [](const std::string&) { return false; }});
    EXPECT_FALSE(connection.Find(kModelKv4));
    EXPECT_TRUE(link.identified.empty());
    EXPECT_EQ(
        feedback.messages,
        (std::vector<std::string>{"There are no serial ports installed on this computer.     ",
                                  "Cannot find an Kv4 Interface connected to your PC.          "}));
    EXPECT_EQ(feedback.percents, std::vector<int>{100});
}

TEST(InterfaceSearch, AnIncompleteBannerShowsOnlyTheCommunicationsLine) {
    Fixture f;
    f.link.banner.serial_number.clear();
    ASSERT_TRUE(f.connection.Find(kModelKv8));
    EXPECT_EQ(f.connection.Status(), (StatusLines{"COM2 @ 19.2K-E-7-1", "", "", ""}));
    f.connection.Forget();
    EXPECT_FALSE(f.connection.Connected());
    EXPECT_EQ(f.connection.Status(), StatusLines{});
}

TEST(ProgressPercent, RoundsAndHolds) {
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    EXPECT_EQ(ProgressPercent(2, 3), 67);
    EXPECT_EQ(ProgressPercent(3, 3), 100);
    EXPECT_EQ(ProgressPercent(0, 0), 100);
    EXPECT_EQ(ProgressPercent(5, 3), 100);
    EXPECT_EQ(ProgressPercent(-1, 3), 0);
}

PARAM_KV Record(int model) {
    PARAM_KV record;
    ResetToDefaults(record, model);
    return record;
}

TEST(ParameterTransfer, AReadReplacesTheRecordWhole) {
    Fixture f;
    PARAM_KV interface_record = Record(kModelKv8);
    interface_record.start_channel = 5;
    std::memcpy(f.link.image.data(), &interface_record, sizeof interface_record);
    PARAM_KV record = Record(kModelKv4);
    // The new record is shown before the interface is given back and the outcome reported.
    std::size_t messages_when_shown = 99;
    std::size_t calls_when_shown = 0;
    const auto show_record = [&] {
        EXPECT_EQ(std::memcmp(&record, &interface_record, sizeof record), 0);
        messages_when_shown = f.feedback.messages.size();
        calls_when_shown = f.link.calls.size();
    };
    EXPECT_EQ(f.connection.ReadParameters(kModelKv8, record, show_record), TransferResult::kDone);
    EXPECT_EQ(std::memcmp(&record, &interface_record, sizeof record), 0);
    EXPECT_EQ(f.feedback.messages.back(),
              "Setup parameters successfully read from the Kv8 interface.     ");
    EXPECT_EQ(f.feedback.icons.back(), MessageIcon::kInformation);
    EXPECT_EQ(messages_when_shown, f.feedback.messages.size() - 1);
    const std::vector<std::string> tail(f.link.calls.end() - 3, f.link.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"release", "read", "resume"}));
    EXPECT_EQ(calls_when_shown, f.link.calls.size() - 1);
    EXPECT_EQ(f.feedback.waits, 0);
}

TEST(ParameterTransfer, AFailedReadLeavesTheRecord) {
    Fixture f;
    f.link.read_ok = false;
    const PARAM_KV before = Record(kModelKv8);
    PARAM_KV record = before;
    EXPECT_EQ(f.connection.ReadParameters(kModelKv8, record), TransferResult::kFailed);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    EXPECT_EQ(f.feedback.messages.back(),
              "Unable to read the setup parameters from the Kv8 interface.     ");
    EXPECT_EQ(f.feedback.icons.back(), MessageIcon::kExclamation);
    EXPECT_TRUE(f.connection.Connected());

    f.link.attached = false;
    EXPECT_EQ(f.connection.ReadParameters(kModelKv8, record), TransferResult::kNotFound);
    EXPECT_EQ(f.feedback.messages.back(),
              "Cannot find an Kv8 Interface connected to your PC.          ");
}

TEST(ParameterTransfer, ASendFollowsTheNewHostLink) {
    Fixture f;
    f.link.at = {1, 9600, 'N', 8, 1};
    PARAM_KV record = Record(kModelKv8);
    record.host_baud_code = 7;
    record.host_comm_code = 1;
    EXPECT_EQ(f.connection.SendParameters(kModelKv8, record), TransferResult::kDone);
    EXPECT_EQ(std::memcmp(f.link.sent.data(), &record, sizeof record), 0);
    EXPECT_EQ(f.connection.Status().communications, "COM1 @ 19.2K-E-7-1");
    EXPECT_EQ(f.connection.Settings(), (ConnectionSettings{{1, 19200, 'E', 7, 1}, 7, 1}));
    EXPECT_EQ(f.Int(Setting::kComPort), 1);  // from the find, not from the send
    EXPECT_EQ(f.Int(Setting::kBaudRate), 19200);
    EXPECT_EQ(f.Int(Setting::kParity), 69);
    EXPECT_EQ(f.Int(Setting::kDataBits), 7);
    EXPECT_EQ(f.Int(Setting::kStopBits), 1);
    EXPECT_EQ(f.Int(Setting::kBaudRateCode), 7);
    EXPECT_EQ(f.Int(Setting::kCommParamCode), 1);
    EXPECT_EQ(f.feedback.messages.back(),
              "Setup parameters successfully sent to the Kv8 interface.     \n\n"
              "The Kv8 will be ready to use after it has completed a warm start.     ");
    EXPECT_EQ(f.feedback.icons.back(), MessageIcon::kInformation);

    // The interface restarts there; the next find tries it first and needs one identification.
    f.link.at = {1, 19200, 'E', 7, 1};
    f.link.identified.clear();
    ASSERT_TRUE(f.connection.Find(kModelKv8));
    EXPECT_EQ(f.link.identified.size(), 1u);
}

TEST(ParameterTransfer, AnUnterminatedTextGoesOutTerminated) {
    Fixture f;
    f.link.at = {1, 9600, 'N', 8, 1};
    PARAM_KV record = Record(kModelKv8);
    std::memset(record.chan_label[2], 'X', sizeof record.chan_label[2]);
    std::memset(record.read_switch_text[0], 'p', sizeof record.read_switch_text[0]);
    ASSERT_EQ(f.connection.SendParameters(kModelKv8, record), TransferResult::kDone);
    PARAM_KV sent;
    std::memcpy(&sent, f.link.sent.data(), sizeof sent);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.chan_label[2])), "XXXXXXXXXX");
    EXPECT_EQ(sent.read_switch_text[0][kReadSwitchTextSize - 1], 0);
    EXPECT_EQ(sent.read_switch_text[0][kReadSwitchTextSize - 2], 'p');
}

TEST(ParameterTransfer, AFailedSendRemembersNothing) {
    Fixture f;
    f.link.at = {1, 9600, 'N', 8, 1};
    f.link.send_ok = false;
    PARAM_KV record = Record(kModelKv8);
    record.host_comm_code = 4;
    EXPECT_EQ(f.connection.SendParameters(kModelKv8, record), TransferResult::kFailed);
    EXPECT_EQ(f.connection.Settings(), (ConnectionSettings{{1, 9600, 'N', 8, 1}, 5, 0}));
    EXPECT_EQ(f.Int(Setting::kParity), 'N');
    EXPECT_EQ(f.Int(Setting::kCommParamCode), 0);
    EXPECT_EQ(f.connection.Status().communications, "COM1 @ 9600-N-8-1");
    EXPECT_EQ(f.feedback.messages.back(),
              "Unable to send the setup parameters to the Kv8 interface.     ");
    EXPECT_EQ(f.feedback.icons.back(), MessageIcon::kExclamation);
}

TEST(ParameterTransfer, ASendOfCodeFourMovesToOddSevenTwo) {
    Fixture f;
    f.link.at = {1, 9600, 'N', 8, 1};
    PARAM_KV record = Record(kModelKv4);
    record.host_comm_code = 4;
    EXPECT_EQ(f.connection.SendParameters(kModelKv4, record), TransferResult::kNotFound);
    f.link.model = kModelKv4;
    EXPECT_EQ(f.connection.SendParameters(kModelKv4, record), TransferResult::kDone);
    EXPECT_EQ(f.connection.Settings().port, (PortSettings{1, 9600, 'O', 7, 2}));
    EXPECT_EQ(f.connection.Status().communications, "COM1 @ 9600-O-7-2");
}

TEST(InterfaceSearch, NotFoundKeepsItsTextAndGivesTheMostTellingReasonOfEachPort) {
    Fixture f;
    f.link.attached = false;
    SerialFault denied =
        MakeFault(SerialFaultKind::kPermissionDenied, SerialStep::kOpen, EACCES, "/dev/ttyS0");
    denied.group = "dialout";
    f.link.faults[1] = denied;
    ASSERT_FALSE(f.connection.Find(kModelKv8));
    EXPECT_EQ(f.feedback.messages.back(),
              "Cannot find an Kv8 Interface connected to your PC.          ");
    EXPECT_EQ(f.feedback.details.back(),
              "COM1 /dev/ttyS0: permission denied: the device belongs to the group dialout, and "
              "you are not in it; add yourself to the group dialout and log in again\n"
              "COM2: no reply; check that the interface is switched on and cabled to this port");

    // A refused open outranks a silent line whatever came first.
    f.link.faults.clear();
    SerialFault busy = MakeFault(SerialFaultKind::kBusy, SerialStep::kLock, EWOULDBLOCK, "/dev/x");
    busy.holder_pid = 1234;
    busy.holder_command = "cutecom";
    f.link.faults[2] = busy;
    ASSERT_FALSE(f.connection.Find(kModelKv8));
    EXPECT_EQ(f.connection.PortFaults()[1].kind, SerialFaultKind::kBusy);
    EXPECT_NE(f.feedback.details.back().find(
                  "COM2 /dev/x: busy: held by PID 1234 (cutecom); close the program that holds "
                  "it: PID 1234 (cutecom)"),
              std::string::npos)
        << f.feedback.details.back();
}

TEST(ParameterTransfer, AFailedReadOrSendSaysWhy) {
    Fixture f;
    f.link.at = {1, 9600, 'N', 8, 1};
    f.link.read_ok = false;
    f.link.send_ok = false;
    SerialFault differ = MakeFault(SerialFaultKind::kDumpsDiffer, SerialStep::kSecondDump);
    differ.device = "/dev/kv";
    differ.position = 17;
    f.link.faults[1] = differ;
    PARAM_KV record = Record(kModelKv8);
    EXPECT_EQ(f.connection.ReadParameters(kModelKv8, record), TransferResult::kFailed);
    EXPECT_EQ(f.feedback.messages.back(),
              "Unable to read the setup parameters from the Kv8 interface.     ");
    EXPECT_EQ(f.feedback.details.back(), "COM1 /dev/kv: the two dumps differ, first at offset 17");

    SerialFault echo = MakeFault(SerialFaultKind::kShortEcho, SerialStep::kEcho);
    echo.position = 512;
    f.link.faults[1] = echo;
    EXPECT_EQ(f.connection.SendParameters(kModelKv8, record), TransferResult::kFailed);
    EXPECT_EQ(f.feedback.details.back(), "COM1: short echo: 512 of 1024 bytes");
}

// A device pulled out part way: the message keeps its text, the details name the removal, and
// under a send they add that the interface may still hold its old setup.
TEST(ParameterTransfer, ARemovedDeviceIsNamedAndASendAddsTheOldSetup) {
    Fixture f;
    f.link.at = {1, 9600, 'N', 8, 1};
    f.link.read_ok = false;
    f.link.send_ok = false;
    f.link.faults[1] = MakeFault(SerialFaultKind::kDeviceRemoved, SerialStep::kFirstDump, EIO,
                                 "/dev/serial/by-id/usb-FTDI-if00-port0");
    const PARAM_KV before = Record(kModelKv8);
    PARAM_KV record = before;
    EXPECT_EQ(f.connection.ReadParameters(kModelKv8, record), TransferResult::kFailed);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    EXPECT_EQ(f.feedback.messages.back(),
              "Unable to read the setup parameters from the Kv8 interface.     ");
    EXPECT_EQ(f.feedback.details.back(),
              "COM1 /dev/serial/by-id/usb-FTDI-if00-port0: the device was removed in the first "
              "dump; plug the adapter in again, then try again");

    f.link.faults[1].step = SerialStep::kEcho;
    EXPECT_EQ(f.connection.SendParameters(kModelKv8, record), TransferResult::kFailed);
    EXPECT_EQ(f.feedback.messages.back(),
              "Unable to send the setup parameters to the Kv8 interface.     ");
    EXPECT_EQ(f.feedback.details.back(),
              "COM1 /dev/serial/by-id/usb-FTDI-if00-port0: the device was removed in the echo; "
              "plug the adapter in again, then try again\n"
              "The interface may still hold its old setup.");

    // A line that hung up says so, and nothing about the setup.
    f.link.faults[1].kind = SerialFaultKind::kHungUp;
    EXPECT_EQ(f.connection.SendParameters(kModelKv8, record), TransferResult::kFailed);
    EXPECT_EQ(f.feedback.details.back(),
              "COM1 /dev/serial/by-id/usb-FTDI-if00-port0: the line hung up in the echo");
}

}  // namespace
