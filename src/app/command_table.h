#pragma once

#include <array>
#include <span>
#include <string>

// The commands of the menus and the toolbar, with their texts, images and shortcuts.
enum class Command {
    kSeparator,
    kNew,
    kOpen,
    kSave,
    kSaveAs,
    kRecentFile,
    kExit,
    kModelKv4,
    kModelKv8,
    kResetParameters,
    kResetColumnWidths,
    kAvailablePorts,
    kReadSetup,
    kSendSetup,
    kMonitorReadings,
    kFindKv4,
    kFindKv8,
    kDisconnectKv4,
    kDisconnectKv8,
    kSerialTestProgram,
    kUsersGuide,
    kWebPage,
    kAbout,
};

struct CommandText {
    Command command;
    const char* menu;      // menu item; nullptr for entries that are not one action
    const char* prompt;    // status bar
    const char* tooltip;   // toolbar; nullptr where the command has none
    const char* icon;      // image in the icon resources; nullptr where there is none
    const char* shortcut;  // key sequence; nullptr where there is none
    bool checkable;
};

const CommandText& TextOf(Command command);
// Every command, in the order of the enumeration.
std::span<const CommandText> CommandTexts();

inline constexpr int kToolbarPositions = 17;
using ToolbarLayout = std::array<Command, kToolbarPositions>;
// The toolbar of a model: Find and Disconnect of that model at positions 8 and 9.
ToolbarLayout ToolbarLayoutOf(int model);

// The toolbar's texts at the moment they are shown: read and send name the model.
std::string ToolbarPrompt(Command command, int model);
std::string ToolbarTooltip(Command command, int model);
// The Transfer menu's item texts for the model.
std::string TransferMenuText(Command command, int model);

inline constexpr std::size_t kMaxTooltipChars = 79;
