// kvctl ports: the serial port inventory, as the program's search sees it, whether each
// installed port can be opened now, and devices assigned to COM numbers by hand.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "comm/port_inventory.h"
#include "comm/serial_fault_text.h"
#include "kvctl.h"
#include "platform/serial_device.h"
#include "settings/user_settings.h"

namespace {

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

struct PortRow {
    std::string port;
    std::string installed;
    std::string usable;
    std::string opens;  // empty for a port that is not installed
    std::string description;
    std::string reason;  // why it cannot be opened, and what to do
};

// Opens the device for a moment, as the search would, and lets it go at once.
void ProbeInto(PortRow& row, CSerial_Device& device, const std::string& path) {
    if (device.Probe(path)) {
        row.opens = "yes";
        return;
    }
    const SerialFault& fault = device.LastFault();
    row.opens = "no";
    row.reason = FaultReason(fault);
    const std::string hint = FaultHint(fault);
    if (!hint.empty()) {
        row.reason += "; " + hint;
    }
}

std::vector<PortRow> Rows(const PortInventory& inventory) {
    const std::unique_ptr<CSerial_Device> device = CreatePlatformSerialDevice();
    std::vector<PortRow> rows;
    for (int port = 1; port <= kComPortCount; ++port) {
        const int index = port - 1;
        PortRow row{ComPortName(port),
                    YesNo(inventory.installed[index]),
                    YesNo(inventory.usable[index]),
                    "",
                    inventory.descriptions[index],
                    ""};
        if (inventory.installed[index]) {
            ProbeInto(row, *device, inventory.descriptions[index]);
        }
        rows.push_back(row);
    }
    return rows;
}

void PrintTable(const std::vector<PortRow>& rows) {
    std::printf("%-6s %-10s %-7s %-6s %s\n", "Port", "Installed", "Usable", "Opens", "Description");
    for (const PortRow& row : rows) {
        char head[64];
        std::snprintf(head, sizeof head, "%-6s %-10s %-7s %-6s ", row.port.c_str(),
                      row.installed.c_str(), row.usable.c_str(), row.opens.c_str());
        std::string line = head + row.description;
        if (!row.reason.empty()) {
            line += "  (" + row.reason + ")";
        }
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
}

void PrintTsv(const std::vector<PortRow>& rows) {
    std::printf("Port\tInstalled\tUsable\tOpens\tDescription\tReason\n");
    for (const PortRow& row : rows) {
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", row.port.c_str(), row.installed.c_str(),
                    row.usable.c_str(), row.opens.c_str(), row.description.c_str(),
                    row.reason.c_str());
    }
}

// --assign COMn PATH or --unassign COMn; true when there was none or it went well.
bool ChangeAssignment(const PortsOptions& options, CSettings_Store& store) {
    if (!options.unassign.empty()) {
        const int port = ComPortNumber(options.unassign);
        if (port == 0) {
            PrintError(AssignFailureMessage(AssignResult::kNoSuchPort, 0, "", 0));
            return false;
        }
        if (!RemoveSerialDevice(store, port)) {
            PrintError(RemoveFailureMessage(port));
            return false;
        }
        return true;
    }
    if (options.assign.size() != 2) {
        return true;
    }
    const int port = ComPortNumber(options.assign[0]);
    const std::string& path = options.assign[1];
    int other_port = 0;
    const AssignResult result =
        port == 0 ? AssignResult::kNoSuchPort
                  : AssignSerialDevice(store, PlatformSerialDevices(), port, path, &other_port);
    if (result != AssignResult::kAssigned) {
        PrintError(AssignFailureMessage(result, port, path, other_port));
        return false;
    }
    return true;
}

}  // namespace

int RunPorts(const PortsOptions& options) {
    const std::unique_ptr<CSettings_Store> store = OpenUserSettings();
    PortInventory inventory;
    bool any_port = false;
    {
        // The assignment and the inventory reach the store in one write.
        CSettings_Batch batch(*store);
        if (!ChangeAssignment(options, *store)) {
            return kExitFailure;
        }
        any_port = RefreshPortInventory(*store, PlatformSerialDevices(), inventory);
    }
    if (!any_port) {
        std::fprintf(stderr, "%s\n", kNoSerialPortsMessage);
    }
    const std::vector<PortRow> rows = Rows(inventory);
    if (options.tsv) {
        PrintTsv(rows);
    } else {
        PrintTable(rows);
    }
    return kExitOk;
}
