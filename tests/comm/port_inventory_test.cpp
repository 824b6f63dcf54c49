#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "comm/port_inventory.h"
#include "support/temp_dir.h"

namespace {

// A computer whose serial devices are a fixed list.
struct FakeDevices {
    std::vector<std::string> found;  // what the platform lists
    std::set<std::string> present;   // what exists (also hand-made entries)

    SerialDeviceSource Source() {
        return {[this] { return found; },
                [this](const std::string& path) { return present.count(path) != 0; }};
    }
    void Plug(const std::string& path) {
        found.push_back(path);
        present.insert(path);
    }
};

std::string Flags(const std::array<bool, kComPortCount>& flags) {
    std::string text;
    for (bool flag : flags) {
        text += flag ? '1' : '0';
    }
    return text;
}

std::string Stored(const CMemory_Settings_Store& store, Setting key) {
    return store.GetProfileString(kSettingsSection, KeyName(key), "<absent>");
}

TEST(SerialDeviceMap, GivesNewDevicesTheLowestFreeNumberAndKeepsIt) {
    CMemory_Settings_Store store;
    store.WriteProfileString(kSerialDeviceMapSection, "COM2", "/tmp/by-hand");
    FakeDevices devices;
    devices.Plug("/dev/ttyS0");
    devices.Plug("/dev/serial/by-id/usb-adapter");
    devices.present.insert("/tmp/by-hand");
    PortInventory inventory;
    ASSERT_TRUE(ScanSerialPorts(store, devices.Source(), inventory));
    EXPECT_EQ(Flags(inventory.installed), "111000000000000000000000");
    EXPECT_EQ(inventory.descriptions[0], "/dev/ttyS0");
    EXPECT_EQ(inventory.descriptions[1], "/tmp/by-hand");
    EXPECT_EQ(inventory.descriptions[2], "/dev/serial/by-id/usb-adapter");

    // The adapter is pulled out: its number stays reserved, its port is no longer installed.
    devices.found = {"/dev/ttyS0", "/dev/ttyUSB7"};
    devices.present = {"/dev/ttyS0", "/tmp/by-hand", "/dev/ttyUSB7"};
    ASSERT_TRUE(ScanSerialPorts(store, devices.Source(), inventory));
    EXPECT_EQ(Flags(inventory.installed), "110100000000000000000000");
    EXPECT_EQ(inventory.descriptions[2], "");
    EXPECT_EQ(store.GetProfileString(kSerialDeviceMapSection, "COM3", ""),
              "/dev/serial/by-id/usb-adapter");
    EXPECT_EQ(store.GetProfileString(kSerialDeviceMapSection, "COM4", ""), "/dev/ttyUSB7");
}

// An adapter is known by its stable link. Back from being pulled out, whatever node the link
// leads to now, it has its number again; a node kept before its link was seen gives way to the
// link. A node assigned by hand stays as it stands.
TEST(SerialDeviceMap, AnAdapterKeepsItsNumberByItsStableLink) {
    CTemp_Dir dir;
    namespace fs = std::filesystem;
    const std::string node = dir.File("ttyUSB0");
    const std::string other_node = dir.File("ttyUSB1");
    const std::string link = dir.File("usb-FTDI-if00-port0");
    const std::string by_hand = dir.File("ttyUSB2");
    std::ofstream(node).put('x');
    std::ofstream(by_hand).put('x');
    std::error_code error;
    fs::create_symlink(node, link, error);
    if (error) {
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    }
    CMemory_Settings_Store store;
    store.WriteProfileString(kSerialDeviceMapSection, "COM3", node);  // seen before its link
    FakeDevices devices;
    devices.present = {node, link, by_hand};
    ASSERT_EQ(AssignSerialDevice(store, devices.Source(), 5, by_hand), AssignResult::kAssigned);
    devices.found = {link};
    PortInventory inventory;
    ASSERT_TRUE(ScanSerialPorts(store, devices.Source(), inventory));
    EXPECT_EQ(DevicePathOfPort(store, 3), link);
    EXPECT_EQ(Flags(inventory.installed), "001010000000000000000000");

    // Pulled out, then plugged in again as another node, while another adapter took the
    // first node's name.
    fs::remove(link);
    std::ofstream(other_node).put('x');
    fs::create_symlink(other_node, link);
    const std::string newcomer = dir.File("usb-Prolific-if00-port0");
    fs::create_symlink(node, newcomer);
    devices.present = {node, other_node, link, newcomer, by_hand};
    devices.found = {newcomer, link};
    ASSERT_TRUE(ScanSerialPorts(store, devices.Source(), inventory));
    EXPECT_EQ(DevicePathOfPort(store, 3), link);
    EXPECT_EQ(DevicePathOfPort(store, 1), newcomer);
    EXPECT_EQ(Flags(inventory.installed), "101010000000000000000000");

    // A node assigned by hand is kept as typed, even once a link leads to it.
    fs::create_symlink(by_hand, dir.File("usb-hand-if00-port0"));
    devices.found.push_back(dir.File("usb-hand-if00-port0"));
    ASSERT_TRUE(ScanSerialPorts(store, devices.Source(), inventory));
    EXPECT_EQ(DevicePathOfPort(store, 5), by_hand);
    EXPECT_EQ(Flags(inventory.installed), "101010000000000000000000");
}

TEST(SerialDeviceMap, OnlyTwentyFourPortsExist) {
    CMemory_Settings_Store store;
    FakeDevices devices;
    for (int n = 0; n < 30; ++n) {
        devices.Plug("/dev/ttyUSB" + std::to_string(n));
    }
    PortInventory inventory;
    ASSERT_TRUE(ScanSerialPorts(store, devices.Source(), inventory));
    EXPECT_EQ(Flags(inventory.installed), std::string(24, '1'));
    EXPECT_EQ(inventory.descriptions[23], "/dev/ttyUSB23");
    EXPECT_EQ(store.GetProfileString(kSerialDeviceMapSection, "COM25", "<absent>"), "<absent>");
}

TEST(SerialDeviceMap, NoDeviceAtAllIsReported) {
    CMemory_Settings_Store store;
    store.WriteProfileString(kSerialDeviceMapSection, "COM5", "/dev/gone");
    FakeDevices devices;
    PortInventory inventory;
    inventory.installed[0] = true;
    inventory.descriptions[0] = "stale";
    EXPECT_FALSE(RefreshPortInventory(store, devices.Source(), inventory));
    EXPECT_EQ(Flags(inventory.installed), std::string(24, '0'));
    EXPECT_EQ(inventory.descriptions[0], "");
    EXPECT_EQ(Stored(store, Setting::kInstalledPorts), std::string(24, '0'));
    EXPECT_EQ(Stored(store, Setting::kUsePorts), std::string(24, '0'));
}

// The merge of the installed ports with the stored "InstalledPorts" and "UsePorts".
TEST(UpdatePortSettings, MergeCases) {
    struct Case {
        const char* name;
        const char* installed;  // the scan
        const char* old_installed;
        const char* old_use;
        const char* use;  // expected usable ports, also the new "UsePorts"
    };
    // clang-format off
    const Case cases[] = {
        {"first run",              "101000000000000000000000", nullptr, nullptr,
                                   "101000000000000000000000"},
        {"unticked port stays off, new port comes on",
                                   "101010000000000000000000", "101000000000000000000000",
                                   "100000000000000000000000", "100010000000000000000000"},
        {"only usable port gone",  "001010000000000000000000", "101010000000000000000000",
                                   "100000000000000000000000", "001010000000000000000000"},
        {"short UsePorts",         "110000000000000000000000", "110000000000000000000000",
                                   "10",                       "110000000000000000000000"},
        {"too long UsePorts",      "110000000000000000000000", "110000000000000000000000",
                                   "0100000000000000000000000", "110000000000000000000000"},
        {"ticked but not installed",
                                   "010000000000000000000000", "110000000000000000000000",
                                   "110000000000000000000000", "010000000000000000000000"},
        {"short InstalledPorts counts as not new",
                                   "011000000000000000000000", "01",
                                   "010000000000000000000000", "010000000000000000000000"},
        {"garbage characters",     "111000000000000000000000", "x0x000000000000000000000",
                                   "1xx000000000000000000000", "110000000000000000000000"},
    };
    // clang-format on
    for (const Case& c : cases) {
        CMemory_Settings_Store store;
        if (c.old_installed) {
            WriteText(store, Setting::kInstalledPorts, c.old_installed);
        }
        if (c.old_use) {
            WriteText(store, Setting::kUsePorts, c.old_use);
        }
        PortInventory inventory;
        for (int i = 0; i < kComPortCount; ++i) {
            inventory.installed[i] = c.installed[i] == '1';
        }
        UpdatePortSettings(store, inventory);
        EXPECT_EQ(Flags(inventory.usable), c.use) << c.name;
        EXPECT_EQ(Stored(store, Setting::kUsePorts), c.use) << c.name;
        EXPECT_EQ(Stored(store, Setting::kInstalledPorts), c.installed) << c.name;
    }
}

TEST(ApplyPortChoice, StoresTicksOrAsksForOnePort) {
    CMemory_Settings_Store store;
    FakeDevices devices;
    devices.Plug("/dev/ttyS0");
    devices.Plug("/dev/ttyS1");
    PortInventory inventory;
    RefreshPortInventory(store, devices.Source(), inventory);

    std::array<bool, kComPortCount> ticks{};
    EXPECT_EQ(ApplyPortChoice(store, inventory, ticks), PortChoiceResult::kMustSelect);
    EXPECT_EQ(Stored(store, Setting::kUsePorts), "110000000000000000000000");

    ticks[1] = true;
    ticks[7] = true;  // a disabled box cannot be ticked; ignore it if it is
    EXPECT_EQ(ApplyPortChoice(store, inventory, ticks), PortChoiceResult::kStored);
    EXPECT_EQ(Flags(inventory.usable), "010000000000000000000000");
    EXPECT_EQ(Stored(store, Setting::kUsePorts), "010000000000000000000000");

    // The choice survives the next refresh.
    RefreshPortInventory(store, devices.Source(), inventory);
    EXPECT_EQ(Flags(inventory.usable), "010000000000000000000000");

    PortInventory none;
    CMemory_Settings_Store empty_store;
    EXPECT_EQ(ApplyPortChoice(empty_store, none, {}), PortChoiceResult::kNothingToUse);
    EXPECT_FALSE(empty_store.Contains(kSettingsSection, KeyName(Setting::kUsePorts)));
}

TEST(SerialDeviceMap, TheConsoleIsLeftOutUnlessItWasAssignedByHand) {
    CMemory_Settings_Store store;
    // Numbered by an earlier run, before consoles were left out.
    store.WriteProfileString(kSerialDeviceMapSection, "COM1", "/dev/ttyS0");
    FakeDevices devices;
    devices.Plug("/dev/ttyS0");
    devices.Plug("/dev/ttyUSB0");
    SerialDeviceSource source = devices.Source();
    source.left_out = [](const std::string& path) { return path == "/dev/ttyS0"; };
    PortInventory inventory;
    ASSERT_TRUE(ScanSerialPorts(store, source, inventory));
    EXPECT_EQ(Flags(inventory.installed), "010000000000000000000000");

    // Assigned by hand it is the user's choice, and listed; removed, it is left out again.
    store.WriteProfileString(kSerialDeviceMapSection, "COM1", "");
    ASSERT_EQ(AssignSerialDevice(store, source, 3, "/dev/ttyS0"), AssignResult::kAssigned);
    ASSERT_TRUE(ScanSerialPorts(store, source, inventory));
    EXPECT_EQ(Flags(inventory.installed), "011000000000000000000000");
    EXPECT_TRUE(RemoveSerialDevice(store, 3));
    EXPECT_FALSE(RemoveSerialDevice(store, 3));
    ASSERT_TRUE(ScanSerialPorts(store, source, inventory));
    EXPECT_EQ(Flags(inventory.installed), "010000000000000000000000");
}

TEST(SerialDeviceMap, AssignmentNeedsAFreeNumberAndADeviceWithoutOne) {
    CMemory_Settings_Store store;
    FakeDevices devices;
    devices.Plug("/dev/ttyUSB0");  // becomes COM1 at the first scan
    devices.present.insert("/tmp/kv-sim");
    PortInventory inventory;
    ScanSerialPorts(store, devices.Source(), inventory);
    int other = 0;
    // clang-format off
    EXPECT_EQ(AssignSerialDevice(store, devices.Source(), 0, "/tmp/kv-sim"),   AssignResult::kNoSuchPort);
    EXPECT_EQ(AssignSerialDevice(store, devices.Source(), 25, "/tmp/kv-sim"),  AssignResult::kNoSuchPort);
    EXPECT_EQ(AssignSerialDevice(store, devices.Source(), 1, "/tmp/kv-sim"),   AssignResult::kPortInUse);
    EXPECT_EQ(AssignSerialDevice(store, devices.Source(), 2, "/tmp/nothing"),  AssignResult::kNoSuchDevice);
    EXPECT_EQ(AssignSerialDevice(store, devices.Source(), 2, ""),              AssignResult::kNoSuchDevice);
    EXPECT_EQ(AssignSerialDevice(store, devices.Source(), 2, "/dev/ttyUSB0", &other),
              AssignResult::kAlreadyAssigned);
    // clang-format on
    EXPECT_EQ(other, 1);
    EXPECT_EQ(DevicePathOfPort(store, 2), "");
    EXPECT_FALSE(AssignedByHand(store, 2));

    // A number whose device is unplugged is free again.
    devices.present.erase("/dev/ttyUSB0");
    EXPECT_EQ(AssignSerialDevice(store, devices.Source(), 1, "/tmp/kv-sim"),
              AssignResult::kAssigned);
    EXPECT_EQ(DevicePathOfPort(store, 1), "/tmp/kv-sim");
    EXPECT_TRUE(AssignedByHand(store, 1));
    EXPECT_EQ(ComPortNumber("COM24"), 24);
    EXPECT_EQ(ComPortNumber("com3"), 3);
    for (const char* bad : {"COM25", "COM0", "COM03", "COM", "LPT1", "COM1x"}) {
        EXPECT_EQ(ComPortNumber(bad), 0) << bad;
    }
}

}  // namespace
