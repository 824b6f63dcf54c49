#include "app/command_table.h"

#include <cstdio>
#include <iterator>

#include "setup/param_kv.h"

namespace {

// clang-format off
constexpr CommandText kCommandTexts[] = {
    {Command::kSeparator,          "", nullptr},
    {Command::kNew,                "Create a new Kv Interface setup", "New"},
    {Command::kOpen,               "Open an existing Kv Interface setup", "Open"},
    {Command::kSave,               "Save the current Kv Interface setup", "Save"},
    {Command::kSaveAs,             "Save the active document with a new name", "Save As"},
    {Command::kRecentFile,         "Open this document", nullptr},
    {Command::kExit,               "Quit the application; prompts to save documents", "Exit"},
    {Command::kModelKv4,           "Set model Kv4 Interface with 4 + 1 ports", "Set model to Kv4"},
    {Command::kModelKv8,           "Set model Kv8 Interface with 8 + 1 ports", "Set model to Kv8"},
    {Command::kResetParameters,    "Reset parameters to default values", "Set default values"},
    {Command::kResetColumnWidths,  "Reset grid column widths to default values",
                                   "Reset grid column widths"},
    {Command::kAvailablePorts,     "View & select the available serial ports", nullptr},
    {Command::kReadSetup,          "Read setup parameters from the Kv Interface",
                                   "Read setup from the Kv Interface"},
    {Command::kSendSetup,          "Send setup parameters to the Kv Interface",
                                   "Send setup to the Kv Interface"},
    {Command::kFindKv4,            "Find Kv4 Interface", "Find Kv4 Interface"},
    {Command::kFindKv8,            "Find Kv8 Interface", "Find Kv8 Interface"},
    {Command::kDisconnectKv4,      "Disconnect Kv4 Interface", "Disconnect Kv4 Interface"},
    {Command::kDisconnectKv8,      "Disconnect Kv8 Interface", "Disconnect Kv8 Interface"},
    {Command::kSerialTestProgram,  "Load serial communications test program", "Load LinkProber"},
    {Command::kUsersGuide,         "User's Guide (requires a PDF reader)",
                                   "User's Guide (requires a PDF reader)"},
    {Command::kWebPage,            "Go to the Velmorrow Systems home page on the web",
                                   "Go to the Velmorrow Systems home page on the web"},
    {Command::kAbout,              "Display KV Interface program information...", "About"},
};

constexpr struct { Command command; int image; } kToolbarImages[] = {
    {Command::kNew, 0},           {Command::kOpen, 1},           {Command::kSave, 2},
    {Command::kSerialTestProgram, 3},
    {Command::kModelKv4, 4},      {Command::kModelKv8, 5},
    {Command::kFindKv4, 6},       {Command::kDisconnectKv4, 7},
    {Command::kFindKv8, 8},       {Command::kDisconnectKv8, 9},
    {Command::kResetParameters, 10}, {Command::kResetColumnWidths, 11},
    {Command::kSendSetup, 12},    {Command::kReadSetup, 13},
};
// clang-format on

const char* ModelName(int model) {
    return model == kModelKv4 ? "Kv4" : "Kv8";
}

std::string WithModel(const char* format, int model) {
    char text[128];
    std::snprintf(text, sizeof text, format, ModelName(model));
    return text;
}

}  // namespace

const CommandText& TextOf(Command command) {
    for (const CommandText& entry : kCommandTexts) {
        if (entry.command == command) {
            return entry;
        }
    }
    return kCommandTexts[0];
}

ToolbarLayout ToolbarLayoutOf(int model) {
    const bool kv4 = model == kModelKv4;
    return {Command::kNew,
            Command::kOpen,
            Command::kSave,
            Command::kSeparator,
            Command::kSerialTestProgram,
            Command::kSeparator,
            Command::kModelKv4,
            Command::kModelKv8,
            kv4 ? Command::kFindKv4 : Command::kFindKv8,
            kv4 ? Command::kDisconnectKv4 : Command::kDisconnectKv8,
            Command::kSeparator,
            Command::kResetParameters,
            Command::kSeparator,
            Command::kResetColumnWidths,
            Command::kSeparator,
            Command::kSendSetup,
            Command::kReadSetup};
}

int ToolbarImageOf(Command command) {
    for (const auto& entry : kToolbarImages) {
        if (entry.command == command) {
            return entry.image;
        }
    }
    return -1;
}

std::string ToolbarPrompt(Command command, int model) {
    switch (command) {
        case Command::kReadSetup:
            return WithModel("Read setup parameters from the %s Interface", model);
        case Command::kSendSetup:
            return WithModel("Send setup parameters to the %s Interface", model);
        default:
            return TextOf(command).prompt;
    }
}

std::string ToolbarTooltip(Command command, int model) {
    std::string tooltip;
    switch (command) {
        case Command::kReadSetup:
            tooltip = WithModel("Read setup from the %s Interface", model);
            break;
        case Command::kSendSetup:
            tooltip = WithModel("Send setup to the %s Interface", model);
            break;
        default:
            tooltip = TextOf(command).tooltip ? TextOf(command).tooltip : "";
            break;
    }
    if (tooltip.size() > kMaxTooltipChars) {
        tooltip.resize(kMaxTooltipChars);
    }
    return tooltip;
}

std::string TransferMenuText(Command command, int model) {
    return command == Command::kReadSetup ? WithModel("Read Parameters from %s Interface", model)
                                          : WithModel("Send Parameters to %s Interface", model);
}
