// kvctl ports: the serial port inventory, as the program's search sees it.

#include <cstdio>
#include <string>

#include "comm/port_inventory.h"
#include "kvctl.h"
#include "settings/qt_settings_store.h"

namespace {

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

void PrintTable(const PortInventory& inventory) {
    std::printf("%-6s %-10s %-7s %s\n", "Port", "Installed", "Usable", "Description");
    for (int port = 1; port <= kComPortCount; ++port) {
        const int index = port - 1;
        std::string line = ComPortName(port);
        line.resize(7, ' ');
        line += inventory.installed[index] ? "yes        " : "no         ";
        line += inventory.usable[index] ? "yes     " : "no      ";
        line += inventory.descriptions[index];
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
}

void PrintTsv(const PortInventory& inventory) {
    std::printf("Port\tInstalled\tUsable\tDescription\n");
    for (int port = 1; port <= kComPortCount; ++port) {
        const int index = port - 1;
        std::printf("%s\t%s\t%s\t%s\n", ComPortName(port).c_str(),
                    YesNo(inventory.installed[index]), YesNo(inventory.usable[index]),
                    inventory.descriptions[index].c_str());
    }
}

}  // namespace

int RunPorts(const PortsOptions& options) {
    CQt_Settings_Store store;
    PortInventory inventory;
    if (!RefreshPortInventory(store, PlatformSerialDevices(), inventory)) {
        std::fprintf(stderr, "%s\n", kNoSerialPortsMessage);
    }
    if (options.tsv) {
        PrintTsv(inventory);
    } else {
        PrintTable(inventory);
    }
    return kExitOk;
}
