// The search with the ports checked side by side finds what the one-at-a-time order finds:
// each scenario runs through both, and the winner, the settings written, the status and the
// reasons kept must agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "comm/kv_connection.h"
#include "fake_link.h"
#include "fake_ports_link.h"
#include "platform/serial_device_map.h"

namespace {

using Behind = CFake_Ports_Link::Behind;
using Port = CFake_Ports_Link::Port;

constexpr Setting kKeys[] = {Setting::kComPort,      Setting::kBaudRate, Setting::kParity,
                             Setting::kDataBits,     Setting::kStopBits, Setting::kBaudRateCode,
                             Setting::kCommParamCode};

struct SearchCase {
    const char* name;
    std::vector<int> usable;  // the ports the scan finds
    std::map<int, Port> behind;
    int model;
    std::optional<ConnectionSettings> remembered;
};

void PrintTo(const SearchCase& row, std::ostream* out) {
    *out << row.name;
}

Port Interface(int baud, char parity, int data, int stop, int model = kModelKv8) {
    return {Behind::kInterface, PortSettings{0, baud, parity, data, stop}, model};
}
Port WrongEcho(int baud) {
    return {Behind::kWrongEcho, PortSettings{0, baud, 'N', 8, 1}, kModelKv8};
}
const Port kBusy{Behind::kBusy, {}, kModelKv8};
const Port kVanished{Behind::kVanished, {}, kModelKv8};

std::vector<int> Ports(int first, int last) {
    std::vector<int> ports;
    for (int port = first; port <= last; ++port) {
        ports.push_back(port);
    }
    return ports;
}

// Ports as the link must see them: the interface's port number in its settings.
std::map<int, Port> Numbered(std::map<int, Port> behind) {
    for (auto& [number, port] : behind) {
        port.at.port = number;
    }
    return behind;
}

SearchCase Row(const char* name, std::vector<int> usable, std::map<int, Port> behind,
               int model = kModelKv8, std::optional<ConnectionSettings> remembered = {}) {
    return {name, std::move(usable), std::move(behind), model, remembered};
}

const SearchCase kSearchCases[] = {
    Row("NothingOnThreePorts", Ports(1, 3), {}),
    Row("InterfaceOnPortTwoAt19200E71", Ports(1, 2), {{2, Interface(19200, 'E', 7, 1)}}),
    Row("TwoInterfacesTheEarlierRateWins", Ports(1, 3),
        {{1, Interface(4800, 'N', 8, 1)}, {3, Interface(9600, 'E', 7, 1)}}),
    Row("TwoInterfacesAtOneRateTheLowerPortWins", {2, 5},
        {{5, Interface(9600, 'N', 8, 1)}, {2, Interface(9600, 'E', 7, 1)}}),
    Row("AWrongEchoBelowTheInterface", Ports(1, 4),
        {{1, WrongEcho(9600)}, {4, Interface(9600, 'N', 8, 1)}}),
    Row("BusyAndVanishedPortsBelowTheInterface", Ports(1, 4),
        {{1, kBusy},
         {2, kVanished},
         {3, Interface(2400, 'E', 7, 1)},
         {4, Interface(1200, 'N', 8, 1)}}),
    Row("OnlyBusyVanishedAndWrongEcho", Ports(1, 3),
        {{1, kBusy}, {2, kVanished}, {3, WrongEcho(4800)}}),
    Row("AnInterfaceOfTheOtherModel", Ports(1, 2), {{1, Interface(9600, 'N', 8, 1, kModelKv4)}}),
    Row("TheOtherModelBesideTheOneSought", Ports(1, 2),
        {{1, Interface(9600, 'N', 8, 1, kModelKv8)}, {2, Interface(9600, 'N', 8, 1, kModelKv4)}},
        kModelKv4),
    Row("TwentyFourPortsTheLastAt1200E71", Ports(1, 24), {{24, Interface(1200, 'E', 7, 1)}}),
    Row("OnePortOnly", {7}, {{7, Interface(19200, 'N', 8, 1)}}),
    Row("ARememberedConnectionThatMoved", {3, 6}, {{6, Interface(4800, 'N', 8, 1)}}, kModelKv8,
        ConnectionSettings{{3, 9600, 'N', 8, 1}, 5, 0}),
    Row("ARememberedConnectionThatHolds", {3, 6},
        {{3, Interface(9600, 'N', 8, 1)}, {6, Interface(9600, 'N', 8, 1)}}, kModelKv8,
        ConnectionSettings{{6, 9600, 'N', 8, 1}, 5, 0}),
};

// One search from a fresh store, one at a time or side by side.
struct SearchRun {
    SearchRun(const SearchCase& row, bool side_by_side)
        : link(Numbered(row.behind)),
          connection(store, link, feedback,
                     {[] { return std::vector<std::string>{}; },
                      [](const std::string&) { return true; }}) {
        for (int port : row.usable) {
            store.WriteProfileString(kSerialDeviceMapSection, ComPortName(port),
                                     "/dev/fake" + std::to_string(port));
        }
        if (row.remembered) {
            const ConnectionSettings& r = *row.remembered;
            const int values[] = {r.port.port,      r.port.baud, r.port.parity, r.port.data_bits,
                                  r.port.stop_bits, r.baud_code, r.comm_code};
            for (std::size_t i = 0; i < std::size(kKeys); ++i) {
                WriteInteger(store, kKeys[i], values[i]);
            }
        }
        connection.SetSideBySide(side_by_side);
        found = connection.Find(row.model);
    }

    std::vector<int> Keys() {
        std::vector<int> values;
        for (const Setting key : kKeys) {
            values.push_back(store.GetProfileInt(kSettingsSection, KeyName(key), -999));
        }
        return values;
    }
    std::vector<SerialFaultKind> Reasons() const {
        std::vector<SerialFaultKind> kinds;
        for (const SerialFault& fault : connection.PortFaults()) {
            kinds.push_back(fault.kind);
        }
        return kinds;
    }

    CMemory_Settings_Store store;
    CFake_Ports_Link link;
    CRecording_Feedback feedback;
    CKv_Connection connection;
    bool found = false;
};

class SideBySideSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SideBySideSearchTest, FindsWhatOneAtATimeFinds) {
    const SearchCase& row = GetParam();
    SearchRun one_at_a_time(row, false);
    SearchRun side_by_side(row, true);

    EXPECT_EQ(side_by_side.found, one_at_a_time.found);
    EXPECT_EQ(side_by_side.connection.Settings(), one_at_a_time.connection.Settings());
    EXPECT_EQ(side_by_side.Keys(), one_at_a_time.Keys());
    EXPECT_EQ(side_by_side.connection.Status(), one_at_a_time.connection.Status());
    EXPECT_EQ(side_by_side.feedback.messages, one_at_a_time.feedback.messages);
    EXPECT_EQ(side_by_side.feedback.top_line, one_at_a_time.feedback.top_line);
    EXPECT_EQ(side_by_side.feedback.closed, one_at_a_time.feedback.closed);
    if (!one_at_a_time.found) {
        // Every candidate was tried both ways: each port keeps the same reason.
        EXPECT_EQ(side_by_side.Reasons(), one_at_a_time.Reasons());
        EXPECT_EQ(side_by_side.feedback.percents.back(), 100);
    }
    // The banner comes from the port found, on the link's own driver: the remembered
    // connection identified there, or the probe that answered handed over.
    if (side_by_side.found) {
        const std::vector<std::string> calls = side_by_side.link.Calls();
        const std::string port =
            "COM" + std::to_string(side_by_side.connection.Settings().port.port);
        EXPECT_EQ(calls.end()[-2], "banner " + port);
        const auto has = [&calls](const std::string& call) {
            return std::find(calls.begin(), calls.end(), call) != calls.end();
        };
        EXPECT_TRUE(has("identify " + port) || has("take " + port) || row.usable.size() == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SideBySideSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SideBySideSearch, TheLinksOwnDriverOnlyTakesOverThePortFound) {
    const SearchCase& row = kSearchCases[2];  // two interfaces, three ports
    SearchRun run(row, true);
    ASSERT_TRUE(run.found);
    const std::vector<std::string> calls = run.link.Calls();
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "take COM3", "banner COM3", "resume"}));
    EXPECT_GT(run.link.ProbeIdentifications(), 0);
}

TEST(SideBySideSearch, WithoutProbesTheLinkIsSearchedOneAtATime) {
    CMemory_Settings_Store store;
    CFake_Ports_Link link(Numbered({{2, Interface(4800, 'N', 8, 1)}}), false);
    CRecording_Feedback feedback;
    CKv_Connection connection(
        store, link, feedback,
        {[] { return std::vector<std::string>{}; }, [](const std::string&) { return true; }});
    for (int port : {1, 2}) {
        store.WriteProfileString(kSerialDeviceMapSection, ComPortName(port), "/dev/fake");
    }
    ASSERT_TRUE(connection.Find(kModelKv8));
    EXPECT_EQ(connection.Settings(), (ConnectionSettings{{2, 4800, 'N', 8, 1}, 4, 0}));
    EXPECT_EQ(link.Calls().size(), 1u + 7u + 2u);  // release, 7 identifications, banner, resume
}

TEST(SideBySideSearch, CancelStopsEveryProbeAndFindsNothing) {
    CMemory_Settings_Store store;
    CFake_Ports_Link link(Numbered({{4, Interface(1200, 'N', 8, 1)}}));
    CRecording_Feedback feedback;
    feedback.cancel_after_pumps = 1;
    CKv_Connection connection(
        store, link, feedback,
        {[] { return std::vector<std::string>{}; }, [](const std::string&) { return true; }});
    for (int port : Ports(1, 4)) {
        store.WriteProfileString(kSerialDeviceMapSection, ComPortName(port), "/dev/fake");
    }
    EXPECT_FALSE(connection.Find(kModelKv8));
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(connection.Settings().port.port, 0);
    EXPECT_EQ(store.GetProfileInt(kSettingsSection, KeyName(Setting::kComPort), -999), -999);
    EXPECT_EQ(
        feedback.messages,
        std::vector<std::string>{"Cannot find an Kv8 Interface connected to your PC.          "});
    EXPECT_EQ(feedback.closed, 1);
    // One level at most was run: 4 ports × 2 parameter sets.
    EXPECT_LE(link.ProbeIdentifications(), 8);
}

struct LineCase {
    std::vector<int> ports;
    int baud;
    const char* line;
};

TEST(SideBySideSearch, TheSecondLineNamesThePortsBeingChecked) {
    const LineCase cases[] = {
        {{3}, 9600, "Currently checking serial port COM3 @ 9600 baud"},
        {{1, 2}, 4800, "Currently checking serial ports COM1, COM2 @ 4800 baud"},
        {{1, 2, 3, 4, 7}, 9600, "Currently checking serial ports COM1-COM4, COM7 @ 9600 baud"},
        {{2, 5, 6, 7, 9, 10},
         19200,
         "Currently checking serial ports COM2, COM5-COM7, COM9, COM10 @ 19200 baud"},
        {Ports(1, 24), 1200, "Currently checking serial ports COM1-COM24 @ 1200 baud"},
    };
    for (const LineCase& row : cases) {
        EXPECT_EQ(CandidatesLine(row.ports, row.baud), row.line);
    }
}

TEST(SideBySideSearch, WithSeveralPortsTheSecondLineNamesThemAll) {
    SearchRun run(kSearchCases[0], true);
    EXPECT_EQ(run.feedback.progress_lines.front(),
              "Currently checking serial ports COM1-COM3 @ 9600 baud");
    EXPECT_EQ(run.feedback.progress_lines.back(),
              "Currently checking serial ports COM1-COM3 @ 1200 baud");
    SearchRun one(kSearchCases[10], true);  // one usable port: the text as ever
    EXPECT_EQ(one.feedback.progress_lines.front(),
              "Currently checking serial port COM7 @ 9600 baud");
}

}  // namespace
