#include "app/command_table.h"

#include <cstdio>
#include <iterator>

#include "setup/param_kv.h"

namespace {

// clang-format off
constexpr CommandText kCommandTexts[] = {
    // command                    menu item
    //                            status bar prompt, toolbar tooltip, image, shortcut, checkable
    {Command::kSeparator,         nullptr,
                                  "", nullptr, nullptr, nullptr, false},
    {Command::kNew,               "New",
                                  "Create a new Kv Interface setup", "New", "new", "Ctrl+N", false},
    {Command::kOpen,              "Open...",
                                  "Open an existing Kv Interface setup", "Open", "open", "Ctrl+O",
                                  false},
    {Command::kSave,              "Save",
                                  "Save the current Kv Interface setup", "Save", "save", "Ctrl+S",
                                  false},
    {Command::kSaveAs,            "Save As...",
                                  "Save the active document with a new name", "Save As", nullptr,
                                  nullptr, false},
    {Command::kRecentFile,        nullptr,
                                  "Open this document", nullptr, nullptr, nullptr, false},
    {Command::kExit,              "E&xit",
                                  "Quit the application; prompts to save documents", "Exit",
                                  nullptr, nullptr, false},
    {Command::kModelKv4,          "Kv4 Interface",
                                  "Set model Kv4 Interface with 4 + 1 ports", "Set model to Kv4",
                                  "model_kv4", nullptr, true},
    {Command::kModelKv8,          "Kv8 Interface",
                                  "Set model Kv8 Interface with 8 + 1 ports", "Set model to Kv8",
                                  "model_kv8", nullptr, true},
    {Command::kResetParameters,   "Reset Parameters to Default Values",
                                  "Reset parameters to default values", "Set default values",
                                  "reset_parameters", nullptr, false},
    {Command::kResetColumnWidths, "Reset Grid Column to Default Widths",
                                  "Reset grid column widths to default values",
                                  "Reset grid column widths", "reset_widths", nullptr, false},
    {Command::kAvailablePorts,    "Available Serial Ports...",
                                  "View & select the available serial ports", nullptr, nullptr,
                                  nullptr, false},
    {Command::kReadSetup,         "Read Parameters from Kv Interface",
                                  "Read setup parameters from the Kv Interface",
                                  "Read setup from the Kv Interface", nullptr, nullptr, false},
    {Command::kSendSetup,         "Send Parameters to Kv Interface",
                                  "Send setup parameters to the Kv Interface",
                                  "Send setup to the Kv Interface", nullptr, nullptr, false},
    {Command::kMonitorReadings,   "Monitor Readings...",
                                  "Watch the readings the Kv Interface sends, decoded by the setup",
                                  nullptr, nullptr, nullptr, false},
    {Command::kFindKv4,           "Find Kv4 Interface",
                                  "Find Kv4 Interface", "Find Kv4 Interface", "find_kv4", nullptr,
                                  false},
    {Command::kFindKv8,           "Find Kv8 Interface",
                                  "Find Kv8 Interface", "Find Kv8 Interface", "find_kv8", nullptr,
                                  false},
    {Command::kDisconnectKv4,     "Disconnect Kv4 Interface",
                                  "Disconnect Kv4 Interface", "Disconnect Kv4 Interface",
                                  "disconnect_kv4", nullptr, false},
    {Command::kDisconnectKv8,     "Disconnect Kv8 Interface",
                                  "Disconnect Kv8 Interface", "Disconnect Kv8 Interface",
                                  "disconnect_kv8", nullptr, false},
    {Command::kSerialTestProgram, "LinkProber",
                                  "Load serial communications test program", "Load LinkProber",
                                  "linkprober", nullptr, false},
    {Command::kUsersGuide,        "Tallwyn Kv Interface Users's Guide (PDF Document)",
                                  "User's Guide (requires a PDF reader)",
                                  "User's Guide (requires a PDF reader)", nullptr, nullptr, false},
    {Command::kWebPage,           "Velmorrow on the Web",
                                  "Go to the Velmorrow Systems home page on the web",
                                  "Go to the Velmorrow Systems home page on the web", nullptr,
                                  nullptr, false},
    {Command::kAbout,             "About Tallwyn Kv Setup...",
                                  "Display KV Interface program information...", "About", nullptr,
                                  nullptr, false},
};
// clang-format on

// TextOf() looks entries up by position.
constexpr bool InEnumerationOrder() {
    for (std::size_t i = 0; i < std::size(kCommandTexts); ++i) {
        if (kCommandTexts[i].command != static_cast<Command>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(InEnumerationOrder());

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
    return kCommandTexts[static_cast<std::size_t>(command)];
}

std::span<const CommandText> CommandTexts() {
    return kCommandTexts;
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
