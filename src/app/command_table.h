#pragma once

#include <span>
#include <string>
#include <vector>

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
    // Added after the commands of the original menus, at the ends of their menus.
    kCompareWith,
    kPrintReport,
    kExportReport,
    kVerifySetup,
};

// The menus in the order of the menu bar. `kMenuBar` is no menu: its commands stand on the
// menu bar itself, between the menus before and after it.
enum class MenuId { kNone, kFile, kModel, kSetup, kTransfer, kMenuBar, kHelp };
inline constexpr MenuId kMenuBarOrder[] = {MenuId::kFile,     MenuId::kModel,   MenuId::kSetup,
                                           MenuId::kTransfer, MenuId::kMenuBar, MenuId::kHelp};
// The menu's title; nullptr for kNone and kMenuBar.
const char* MenuTitle(MenuId menu);

// Where a command stands in the menus: its menu, and there the order of the table. A separator
// stands between neighbours of different groups.
struct MenuPlace {
    MenuId menu = MenuId::kNone;
    int group = 0;
};

inline constexpr int kEveryModel = -1;
// Where a command stands on the toolbar: its position counting from 0, or -1 where it is not
// there, and the model whose toolbar shows it. A position no command takes is a separator.
struct ToolbarPlace {
    int position = -1;
    int model = kEveryModel;
};

// A command: its texts, its image and shortcut, and its places. Adding a command takes its
// enumerator, its row in the table and its case in the frame's dispatch.
struct CommandText {
    Command command;
    const char* menu;      // menu item; nullptr for entries that are not one action
    const char* prompt;    // status bar
    const char* tooltip;   // toolbar; nullptr where the command has none
    const char* icon;      // image in the icon resources; nullptr where there is none
    const char* shortcut;  // key sequence; nullptr where there is none
    bool checkable;
    MenuPlace menu_place;
    ToolbarPlace toolbar;
};

const CommandText& TextOf(Command command);
// Every command, in the order of the enumeration.
std::span<const CommandText> CommandTexts();

// The toolbar of a model, a kSeparator at each free position: Find and Disconnect of that model
// at positions 8 and 9.
using ToolbarLayout = std::vector<Command>;
ToolbarLayout ToolbarLayoutOf(int model);

// Read and send: their toolbar buttons name the model while their menu items keep the stored
// texts, so each has a button of its own, and the image is the button's alone.
bool HasOwnToolbarButton(Command command);
// The toolbar's texts at the moment they are shown: read and send name the model.
std::string ToolbarPrompt(Command command, int model);
std::string ToolbarTooltip(Command command, int model);
// The Transfer menu's item texts for the model.
std::string TransferMenuText(Command command, int model);

inline constexpr std::size_t kMaxTooltipChars = 79;
