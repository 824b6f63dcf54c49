#include "app/command_table.h"

#include <iterator>

#include "setup/param_kv.h"
#include "setup/param_ops.h"

namespace {

// clang-format off
using enum MenuId;
constexpr CommandText kCommandTexts[] = {
    // command                    menu item
    //                            status bar prompt, toolbar tooltip, image, shortcut, checkable
    //                            {menu, group}, {toolbar position, model}
    {Command::kSeparator,         nullptr,
                                  "", nullptr, nullptr, nullptr, false,
                                  {}, {}},
    {Command::kNew,               "New",
                                  "Create a new Kv Interface setup", "New", "new", "Ctrl+N", false,
                                  {kFile, 0}, {0}},
    {Command::kOpen,              "Open...",
                                  "Open an existing Kv Interface setup", "Open", "open", "Ctrl+O",
                                  false,
                                  {kFile, 0}, {1}},
    {Command::kSave,              "Save",
                                  "Save the current Kv Interface setup", "Save", "save", "Ctrl+S",
                                  false,
                                  {kFile, 0}, {2}},
    {Command::kSaveAs,            "Save As...",
                                  "Save the active document with a new name", "Save As", nullptr,
                                  nullptr, false,
                                  {kFile, 0}, {}},
    // The recent-file list: the frame's own entries.
    {Command::kRecentFile,        nullptr,
                                  "Open this document", nullptr, nullptr, nullptr, false,
                                  {kFile, 1}, {}},
    {Command::kExit,              "E&xit",
                                  "Quit the application; prompts to save documents", "Exit",
                                  nullptr, nullptr, false,
                                  {kFile, 2}, {}},
    {Command::kModelKv4,          "Kv4 Interface",
                                  "Set model Kv4 Interface with 4 + 1 ports", "Set model to Kv4",
                                  "model_kv4", nullptr, true,
                                  {kModel, 0}, {6}},
    {Command::kModelKv8,          "Kv8 Interface",
                                  "Set model Kv8 Interface with 8 + 1 ports", "Set model to Kv8",
                                  "model_kv8", nullptr, true,
                                  {kModel, 0}, {7}},
    {Command::kResetParameters,   "Reset Parameters to Default Values",
                                  "Reset parameters to default values", "Set default values",
                                  "reset_parameters", nullptr, false,
                                  {kSetup, 0}, {11}},
    {Command::kResetColumnWidths, "Reset Grid Column to Default Widths",
                                  "Reset grid column widths to default values",
                                  "Reset grid column widths", "reset_widths", nullptr, false,
                                  {kSetup, 0}, {13}},
    {Command::kAvailablePorts,    "Available Serial Ports...",
                                  "View & select the available serial ports", nullptr, nullptr,
                                  nullptr, false,
                                  {kSetup, 1}, {}},
    {Command::kReadSetup,         "Read Parameters from Kv Interface",
                                  "Read setup parameters from the Kv Interface",
                                  "Read setup from the Kv Interface", "read_setup", nullptr, false,
                                  {kTransfer, 0}, {16}},
    {Command::kSendSetup,         "Send Parameters to Kv Interface",
                                  "Send setup parameters to the Kv Interface",
                                  "Send setup to the Kv Interface", "send_setup", nullptr, false,
                                  {kTransfer, 0}, {15}},
    {Command::kMonitorReadings,   "Monitor Readings...",
                                  "Watch the readings the Kv Interface sends, decoded by the setup",
                                  nullptr, nullptr, nullptr, false,
                                  {kTransfer, 1}, {}},
    {Command::kFindKv4,           "Find Kv4 Interface",
                                  "Find Kv4 Interface", "Find Kv4 Interface", "find_kv4", nullptr,
                                  false,
                                  {}, {8, kModelKv4}},
    {Command::kFindKv8,           "Find Kv8 Interface",
                                  "Find Kv8 Interface", "Find Kv8 Interface", "find_kv8", nullptr,
                                  false,
                                  {}, {8, kModelKv8}},
    {Command::kDisconnectKv4,     "Disconnect Kv4 Interface",
                                  "Disconnect Kv4 Interface", "Disconnect Kv4 Interface",
                                  "disconnect_kv4", nullptr, false,
                                  {}, {9, kModelKv4}},
    {Command::kDisconnectKv8,     "Disconnect Kv8 Interface",
                                  "Disconnect Kv8 Interface", "Disconnect Kv8 Interface",
                                  "disconnect_kv8", nullptr, false,
                                  {}, {9, kModelKv8}},
    {Command::kSerialTestProgram, "LinkProber",
                                  "Load serial communications test program", "Load LinkProber",
                                  "linkprober", nullptr, false,
                                  {kMenuBar, 0}, {4}},
    {Command::kUsersGuide,        "Tallwyn Kv Interface Users's Guide (PDF Document)",
                                  "User's Guide (requires a PDF reader)",
                                  "User's Guide (requires a PDF reader)", nullptr, nullptr, false,
                                  {kHelp, 0}, {}},
    {Command::kWebPage,           "Velmorrow on the Web",
                                  "Go to the Velmorrow Systems home page on the web",
                                  "Go to the Velmorrow Systems home page on the web", nullptr,
                                  nullptr, false,
                                  {kHelp, 1}, {}},
    {Command::kAbout,             "About Tallwyn Kv Setup...",
                                  "Display KV Interface program information...", "About", nullptr,
                                  nullptr, false,
                                  {kHelp, 2}, {}},
    {Command::kCompareWith,       "Compare With...",
                                  "Compare the setup with a setup file, and mark what differs",
                                  "Compare With", nullptr, nullptr, false,
                                  {kFile, 3}, {}},
    {Command::kPrintReport,       "Print...",
                                  "Print a report of the setup", "Print", nullptr, "Ctrl+P", false,
                                  {kFile, 3}, {}},
    {Command::kExportReport,      "Export Report as PDF...",
                                  "Write a report of the setup to a PDF file",
                                  "Export Report as PDF", nullptr, nullptr, false,
                                  {kFile, 3}, {}},
    {Command::kVerifySetup,       "Verify Interface Setup",
                                  "Compare the setup the Kv Interface holds with this setup",
                                  "Verify Interface Setup", nullptr, nullptr, false,
                                  {kTransfer, 2}, {}},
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

const char* const kMenuTitles[] = {nullptr, "File", "Model", "Setup", "Transfer", nullptr, "Help"};
static_assert(std::size(kMenuTitles) == static_cast<std::size_t>(MenuId::kHelp) + 1);

constexpr bool ShownOn(const ToolbarPlace& place, int model) {
    return place.position >= 0 && (place.model == kEveryModel || place.model == model);
}

// Every position up to the last command's; the ones no command takes are separators.
constexpr ToolbarLayout ToolbarOf(int model) {
    ToolbarLayout layout;
    for (const CommandText& row : kCommandTexts) {
        if (ShownOn(row.toolbar, model)) {
            const auto position = static_cast<std::size_t>(row.toolbar.position);
            if (layout.size() <= position) {
                layout.resize(position + 1, Command::kSeparator);
            }
            layout[position] = row.command;
        }
    }
    return layout;
}

// No two commands of a model's toolbar share a position, and none is left out.
constexpr bool ToolbarPlacesAreOwn(int model) {
    std::size_t shown = 0;
    for (const CommandText& row : kCommandTexts) {
        shown += ShownOn(row.toolbar, model) ? 1 : 0;
    }
    std::size_t placed = 0;
    for (Command command : ToolbarOf(model)) {
        placed += command == Command::kSeparator ? 0 : 1;
    }
    return placed == shown;
}
static_assert(ToolbarPlacesAreOwn(kModelKv4) && ToolbarPlacesAreOwn(kModelKv8));
// Whatever stands in a menu has a text there; only the recent-file list brings its own.
constexpr bool MenuEntriesHaveTexts() {
    for (const CommandText& row : kCommandTexts) {
        if (row.menu_place.menu != MenuId::kNone && row.menu == nullptr &&
            row.command != Command::kRecentFile) {
            return false;
        }
    }
    return true;
}
static_assert(MenuEntriesHaveTexts());

}  // namespace

const char* MenuTitle(MenuId menu) {
    return kMenuTitles[static_cast<std::size_t>(menu)];
}

const CommandText& TextOf(Command command) {
    return kCommandTexts[static_cast<std::size_t>(command)];
}

std::span<const CommandText> CommandTexts() {
    return kCommandTexts;
}

ToolbarLayout ToolbarLayoutOf(int model) {
    return ToolbarOf(model);
}

bool HasOwnToolbarButton(Command command) {
    return command == Command::kReadSetup || command == Command::kSendSetup;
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
