/*
 * Drives the whole application through its main frame, view and document. It uses scripted answers
 * to prompts, an in-memory settings store and a temporary folder. The fixture builds the
 * application on these three, and each test starts it and then runs commands, sets controls or
 * drops files. The tests check titles, menus, toolbar actions, the record and the prompts that
 * were asked. Further tests cover the about box, the recent-file list, dialog-unit scaling and the
 * layout on a small screen.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <tuple>

#include "app/about_box.h"
#include "app/kv_interface_setup_app.h"
#include "app/main_frame.h"
#include "grid/kv_grid.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "stand_in_program.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "view/kv_interface_setup_view.h"
#include "widgets/dialog_units.h"

namespace {

// Compares the two records byte for byte, so padding bytes count along with every field.
bool SameRecord(const PARAM_KV& a, const PARAM_KV& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct MainWindowFixture : ::testing::Test {
    // Members are built in declaration order, and the app is constructed from the folder, prompts
    // and settings. Those three must therefore stay declared before it.
    MainWindowFixture() : app(settings, prompts, dir.File("")) {}

    // Each test starts the application itself, with its own arguments after the program name.
    bool Start(const QStringList& extra = {}) {
        return app.InitInstance(QStringList{QStringLiteral("kv-interface-setup")} + extra);
    }
    CMainFrame& Frame() { return *app.Frame(); }
    CKv_Interface_SetupView& View() { return *app.Frame()->View(); }
    CKv_Interface_SetupDoc& Doc() { return *app.Doc(); }

    std::string Kv4File(const std::string& name) {
        PARAM_KV record;
        ResetToDefaults(record, kModelKv4);
        // Start channel 3 differs from the default "A (01)", so a test can tell the loaded record
        // from a fresh one.
        record.start_channel = 3;
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteSetupFile(path, record));
        return path;
    }
    // The commands at toolbar positions 8 and 9.
    std::pair<QAction*, QAction*> FindAndDisconnectButtons() {
        // QList::value gives a null pointer for a missing position, so a short toolbar fails the
        // comparison instead of reading out of range.
        const QList<QAction*> actions = Frame().ToolBar()->actions();
        EXPECT_EQ(actions.size(), 17);
        return {actions.value(8), actions.value(9)};
    }

    CTemp_Dir dir;
    CScripted_Prompts prompts;
    CMemory_Settings_Store settings;
    CKv_Interface_SetupApp app;
};

TEST_F(MainWindowFixture, StartsUntitledOnTheKv8) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().windowTitle(), "Tallwyn Kv Interface Setup - Untitled");
    EXPECT_EQ(Doc().model, kModelKv8);
    EXPECT_EQ(View().FindButton()->text(), "Find\nKv8 Interface");
    for (int line = 0; line < 4; ++line) {
        EXPECT_TRUE(View().StatusLine(line)->text().isEmpty());
    }
    EXPECT_EQ(View().HostBaudList()->currentText(), "9600");
    EXPECT_EQ(View().HostCommList()->currentText(), "N-8-1");
    EXPECT_EQ(View().StartChannelList()->count(), 91);
    EXPECT_EQ(View().StartChannelList()->currentText(), "A   (01)");
    // With no maximise button and equal minimum and maximum sizes, the window cannot be resized.
    EXPECT_FALSE(Frame().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Frame().minimumSize(), Frame().maximumSize());  // no sizing border
    // A fresh start leaves nothing to save: the edited and saved records agree.
    EXPECT_TRUE(SameRecord(Doc().params, Doc().saved_params));
}

TEST_F(MainWindowFixture, CommandLineFileKeepsItsOwnModel) {
    const std::string path = Kv4File("station.vlmw_kv");
    // The file's Kv4 record overrides the Kv8 default model at start, in the document, the form
    // and the model menu.
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    EXPECT_EQ(Doc().model, kModelKv4);
    EXPECT_EQ(Doc().params.model_code, kModelKv4);
    EXPECT_EQ(Doc().params.start_channel, 3);
    EXPECT_EQ(View().StartChannelList()->currentText(), "C   (03)");
    EXPECT_EQ(View().FindButton()->text(), "Find\nKv4 Interface");
    EXPECT_EQ(Frame().windowTitle(), "Tallwyn Kv Interface Setup - station.vlmw_kv");
    EXPECT_TRUE(Frame().ActionOf(Command::kModelKv4)->isChecked());
    // Nothing to save: closing does not ask.
    EXPECT_TRUE(Frame().close());
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(MainWindowFixture, RejectedCommandLineFileEndsStartUp) {
    const std::string path = dir.File("short.vlmw_kv");
    // A 1000-byte file is rejected as invalid. The OK answer is queued for the message that
    // reports it, and start-up then fails.
    std::ofstream(path) << std::string(1000, 'x');
    prompts.Answer(PromptAnswer::kOk);
    EXPECT_FALSE(Start({QString::fromStdString(path)}));
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{InvalidFileMessage(path)});

    CScripted_Prompts missing_prompts;
    // A second application with its own prompts keeps this message apart from the first one's.
    CKv_Interface_SetupApp second(settings, missing_prompts, dir.File(""));
    missing_prompts.Answer(PromptAnswer::kOk);
    const std::string missing = dir.File("missing.vlmw_kv");
    EXPECT_FALSE(second.InitInstance({QStringLiteral("p"), QString::fromStdString(missing)}));
    EXPECT_EQ(missing_prompts.MessageTexts(), std::vector<std::string>{OpenFailedMessage(missing)});
}

TEST_F(MainWindowFixture, ModelSwitchFollowsThroughMenusToolbarAndForm) {
    ASSERT_TRUE(Start());
    ConnectionSettings found;
    found.port.port = 3;
    // Marking the view connected enables the transfer commands for Kv8 only. Toolbar places 8 and
    // 9 then hold the Kv8 find and disconnect actions.
    View().SetConnected(found, {"COM3 @ 9600 N-8-1", "Kv8", "123", "1.0"});
    Frame().UpdateCommandUi();
    EXPECT_TRUE(Frame().ActionOf(Command::kReadSetup)->isEnabled());
    EXPECT_TRUE(Frame().ActionOf(Command::kDisconnectKv8)->isEnabled());
    EXPECT_FALSE(Frame().ActionOf(Command::kDisconnectKv4)->isEnabled());
    EXPECT_EQ(FindAndDisconnectButtons(), std::pair(Frame().ActionOf(Command::kFindKv8),
                                                    Frame().ActionOf(Command::kDisconnectKv8)));

    // Kv8 to Kv8 keeps the connection; Kv8 to Kv4 forgets it.
    Frame().RunCommand(Command::kModelKv8);
    EXPECT_TRUE(View().IsConnected());
    Frame().RunCommand(Command::kModelKv4);
    EXPECT_FALSE(View().IsConnected());
    EXPECT_TRUE(View().StatusLine(0)->text().isEmpty());
    EXPECT_EQ(Doc().model, kModelKv4);
    EXPECT_EQ(Doc().params.model_code, kModelKv4);
    EXPECT_TRUE(Frame().ActionOf(Command::kModelKv4)->isChecked());
    EXPECT_FALSE(Frame().ActionOf(Command::kModelKv8)->isChecked());
    // Without a connection, reading and sending are disabled both in the menu and on the toolbar.
    EXPECT_FALSE(Frame().ActionOf(Command::kReadSetup)->isEnabled());
    EXPECT_FALSE(Frame().ToolbarActionOf(Command::kSendSetup)->isEnabled());
    EXPECT_EQ(View().FindButton()->text(), "Find\nKv4 Interface");
    // The toolbar's find and disconnect places now hold the Kv4 actions rather than the Kv8 ones.
    EXPECT_EQ(FindAndDisconnectButtons(), std::pair(Frame().ActionOf(Command::kFindKv4),
                                                    Frame().ActionOf(Command::kDisconnectKv4)));
    EXPECT_EQ(Frame().ActionOf(Command::kReadSetup)->text(), "Read Parameters from Kv4 Interface");
    EXPECT_EQ(Frame().ActionOf(Command::kSendSetup)->text(), "Send Parameters to Kv4 Interface");
    // The menu keeps its stored prompts; the toolbar names the model.
    EXPECT_EQ(Frame().ActionOf(Command::kSendSetup)->statusTip(),
              "Send setup parameters to the Kv Interface");
    EXPECT_EQ(Frame().ToolbarActionOf(Command::kSendSetup)->toolTip(),
              "Send setup to the Kv4 Interface");
    EXPECT_EQ(Frame().ToolbarActionOf(Command::kReadSetup)->statusTip(),
              "Read setup parameters from the Kv4 Interface");
    // Grid row 4 is hidden under the Kv4.
    EXPECT_TRUE(View().Grid()->isRowHidden(4));
}

TEST_F(MainWindowFixture, MenusAndToolbarReadAsSpecifiedTexts) {
    ASSERT_TRUE(Start());
    // Lists a menu's entries as they appear: separators become "-" and hidden actions are left
    // out, so unused recent-file places do not show.
    auto texts = [](QMenu* menu) {
        QStringList list;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                list << QStringLiteral("-");
            } else if (action->isVisible()) {
                list << action->text();
            }
        }
        return list;
    };
    // The single "Recent File" entry stands in the list while no file has been opened, since the
    // places themselves are hidden.
    EXPECT_EQ(texts(Frame().Menu(QStringLiteral("File"))),
              (QStringList{"New", "Open...", "Save", "Save As...", "-", "Recent File", "-", "E&xit",
                           "-", "Compare With...", "Print...", "Export Report as PDF..."}));
    EXPECT_EQ(Frame().ActionOf(Command::kNew)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(Frame().ActionOf(Command::kOpen)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(Frame().ActionOf(Command::kSave)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(
        texts(Frame().Menu(QStringLiteral("Setup"))),
        (QStringList{"Reset Parameters to Default Values", "Reset Grid Column to Default Widths",
                     "-", "Available Serial Ports..."}));
    EXPECT_EQ(texts(Frame().Menu(QStringLiteral("Help"))),
              (QStringList{"Tallwyn Kv Interface Users's Guide (PDF Document)", "-",
                           "Velmorrow on the Web", "-", "About Tallwyn Kv Setup..."}));
    EXPECT_EQ(Frame().ActionOf(Command::kModelKv4)->toolTip(), "Set model to Kv4");
    EXPECT_EQ(Frame().ActionOf(Command::kModelKv4)->statusTip(),
              "Set model Kv4 Interface with 4 + 1 ports");
    EXPECT_EQ(Frame().ActionOf(Command::kSerialTestProgram)->toolTip(), "Load LinkProber");
    EXPECT_EQ(Frame().ToolbarActionOf(Command::kReadSetup)->toolTip(),
              "Read setup from the Kv8 Interface");
}

TEST_F(MainWindowFixture, MenuBarAndToolbarStandInTheirPlaces) {
    ASSERT_TRUE(Start());
    QStringList bar;
    for (QAction* action : Frame().menuBar()->actions()) {
        bar << action->text();
    }
    EXPECT_EQ(bar, (QStringList{"File", "Model", "Setup", "Transfer", "LinkProber", "Help"}));
    EXPECT_EQ(Frame().menuBar()->actions().value(4)->statusTip(),
              "Load serial communications test program");
    // The model menu holds just the two model actions, the same objects the frame returns for
    // those commands.
    const QList<QAction*> model = Frame().Menu(QStringLiteral("Model"))->actions();
    ASSERT_EQ(model.size(), 2);
    EXPECT_EQ(model[0], Frame().ActionOf(Command::kModelKv4));
    EXPECT_EQ(model[1], Frame().ActionOf(Command::kModelKv8));
    const QList<QAction*> transfer = Frame().Menu(QStringLiteral("Transfer"))->actions();
    ASSERT_EQ(transfer.size(), 6);
    EXPECT_TRUE(transfer[4]->isSeparator());
    EXPECT_EQ(transfer[5], Frame().ActionOf(Command::kVerifySetup));
    EXPECT_EQ(transfer[0], Frame().ActionOf(Command::kReadSetup));
    EXPECT_EQ(transfer[1], Frame().ActionOf(Command::kSendSetup));
    EXPECT_TRUE(transfer[2]->isSeparator());
    EXPECT_EQ(transfer[3], Frame().ActionOf(Command::kMonitorReadings));
    // The placeholder, then an entry for each place in the recent-file list.
    const QList<QAction*> file = Frame().Menu(QStringLiteral("File"))->actions();
    // Counted as: four file commands, a separator, the placeholder, the recent places, a
    // separator, Exit, a separator and three more commands. This matches the texts listed in the
    // menu test.
    EXPECT_EQ(file.size(), 4 + 1 + 1 + kRecentFileCount + 1 + 1 + 1 + 3);

    // Each model's toolbar, a dash for a separator.
    for (const auto& [kv4, find, disconnect] :
         {std::tuple{true, Command::kFindKv4, Command::kDisconnectKv4},
          std::tuple{false, Command::kFindKv8, Command::kDisconnectKv8}}) {
        // The toolbar is checked after each model switch. All 17 places are compared, and only the
        // find and disconnect pair differs between models.
        Frame().RunCommand(kv4 ? Command::kModelKv4 : Command::kModelKv8);
        const std::vector<Command> expected = {Command::kNew,
                                               Command::kOpen,
                                               Command::kSave,
                                               Command::kSeparator,
                                               Command::kSerialTestProgram,
                                               Command::kSeparator,
                                               Command::kModelKv4,
                                               Command::kModelKv8,
                                               find,
                                               disconnect,
                                               Command::kSeparator,
                                               Command::kResetParameters,
                                               Command::kSeparator,
                                               Command::kResetColumnWidths,
                                               Command::kSeparator,
                                               Command::kSendSetup,
                                               Command::kReadSetup};
        const QList<QAction*> actions = Frame().ToolBar()->actions();
        ASSERT_EQ(actions.size(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QAction* action = actions[static_cast<int>(i)];
            if (expected[i] == Command::kSeparator) {
                EXPECT_TRUE(action->isSeparator()) << i;
            } else {
                // Each place that is not a separator must hold the very action that
                // ToolbarActionOf returns for that command.
                EXPECT_EQ(action, Frame().ToolbarActionOf(expected[i])) << i;
            }
        }
    }
}

TEST_F(MainWindowFixture, ResetAsksWithNoAsDefault) {
    ASSERT_TRUE(Start());
    // One label character is changed so that the record differs from the defaults a reset would
    // produce.
    Doc().params.chan_label[0][0] = 'Q';
    const PARAM_KV before = Doc().params;
    const PARAM_KV saved_before = Doc().saved_params;
    // Answering No must leave both the edited and the saved record untouched.
    prompts.Answer(PromptAnswer::kNo);
    Frame().RunCommand(Command::kResetParameters);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    const MessagePrompt& question = prompts.Messages()[0];
    EXPECT_EQ(question.text,
              "Are you sure you want to reset the parameters back to the defaults?     ");
    EXPECT_EQ(question.buttons, PromptButtons::kYesNo);
    EXPECT_EQ(question.icon, PromptIcon::kQuestion);
    EXPECT_EQ(question.default_answer, PromptAnswer::kNo);
    EXPECT_TRUE(SameRecord(Doc().params, before));
    EXPECT_TRUE(SameRecord(Doc().saved_params, saved_before));

    // With the cursor away from the start, a confirmed reset must bring it back to row 0, column
    // 1. It must also reset the saved record, so nothing is left to save.
    View().Grid()->SetCurrentCell(3, 4);
    prompts.Answer(PromptAnswer::kYes);
    Frame().RunCommand(Command::kResetParameters);
    PARAM_KV defaults;
    ResetToDefaults(defaults, kModelKv8);
    EXPECT_TRUE(SameRecord(Doc().params, defaults));
    EXPECT_TRUE(SameRecord(Doc().saved_params, defaults));
    EXPECT_EQ(View().Grid()->currentRow(), 0);
    EXPECT_EQ(View().Grid()->currentColumn(), 1);
}

TEST_F(MainWindowFixture, ShowingARecordNeverWritesIntoIt) {
    ASSERT_TRUE(Start());
    Doc().params.host_baud_code = 6;  // 14400: not offered for the host link
    Doc().params.host_comm_code = 1;
    Doc().params.start_channel = 10;
    const PARAM_KV before = Doc().params;
    // ShowRecord only fills the controls and must not write a choice back. The unoffered baud code
    // 6 therefore stays in the record, and its list shows no selection (index -1).
    View().ShowRecord();
    EXPECT_TRUE(SameRecord(Doc().params, before));
    EXPECT_EQ(View().HostBaudList()->currentIndex(), -1);
    EXPECT_EQ(View().HostCommList()->currentText(), "E-7-1");
    EXPECT_EQ(View().StartChannelList()->currentText(), "J   (10)");

    // The user's choices go into the record.
    View().HostBaudList()->setCurrentIndex(4);
    // Index 4 is the "19.2K" choice, code 7; start-channel index 18 is channel 19, which the
    // grid's first column then shows.
    EXPECT_EQ(Doc().params.host_baud_code, 7);
    View().StartChannelList()->setCurrentIndex(18);
    EXPECT_EQ(Doc().params.start_channel, 19);
    EXPECT_EQ(View().Grid()->CellText(1, 0).left(2), QStringLiteral("19"));
}

TEST_F(MainWindowFixture, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
    ASSERT_TRUE(Start());
    View().HostCommList()->setCurrentIndex(1);
    prompts.Answer(PromptAnswer::kCancel);
    // Cancel at the save question keeps the window open; No then closes it without saving.
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(prompts.MessageTexts(),
              std::vector<std::string>{
                  "Do you want to save the changes to the current Kv setup parameters?     "});
    prompts.Answer(PromptAnswer::kNo);
    EXPECT_TRUE(Frame().close());
}

TEST_F(MainWindowFixture, DroppedFileAsksBeforeReplacingEdits) {
    ASSERT_TRUE(Start());
    const std::string path = Kv4File("dropped.vlmw_kv");
    View().HostCommList()->setCurrentIndex(1);
    auto drop = [&] {
        EXPECT_TRUE(Frame().OpenDroppedFiles({QUrl::fromLocalFile(QString::fromStdString(path))}));
    };
    // Cancel leaves the edit in place. No discards it and opens the dropped Kv4 file, which also
    // goes to the top of the recent-file list.
    prompts.Answer(PromptAnswer::kCancel);
    drop();
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(Doc().params.host_comm_code, 1);
    prompts.Answer(PromptAnswer::kNo);
    drop();
    EXPECT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(Doc().model, kModelKv4);
    EXPECT_EQ(Frame().windowTitle(), "Tallwyn Kv Interface Setup - dropped.vlmw_kv");
    ASSERT_FALSE(Frame().RecentFileActions().empty());
    EXPECT_TRUE(Frame().RecentFileActions()[0]->text().endsWith(QStringLiteral("dropped.vlmw_kv")));
}

class SerialTestProgramFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        // The recording program is written into the folder before start, so it is there when the
        // command looks for it.
        WriteArgumentRecorder(dir);
        ASSERT_TRUE(Start());
    }
    std::string RecordedArguments() { return ::RecordedArguments(dir); }
};

TEST_F(SerialTestProgramFixture, StartsWithTheConnectionWhenOneIsKnown) {
    Frame().RunCommand(Command::kSerialTestProgram);
    // No connection is known at first, so only the fixed switches are passed. A known connection
    // adds its port, baud, parity, data and stop bits.
    EXPECT_EQ(RecordedArguments(), "-H -ATWSERIES");

    ConnectionSettings found;
    found.port = {12, 19200, 'E', 7, 1};
    found.baud_code = 7;
    found.comm_code = 1;
    View().SetConnected(found, {"", "", "", ""});
    Frame().RunCommand(Command::kSerialTestProgram);
    EXPECT_EQ(RecordedArguments(), "-H -ATWSERIES -C12 -B19200 -PE -D7 -S1");
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(MainWindowFixture, MissingSerialTestProgramIsReported) {
    ASSERT_TRUE(Start());
    // Nothing was written into the folder here, so the command reports the missing program with an
    // exclamation icon instead of starting anything.
    prompts.Answer(PromptAnswer::kOk);
    Frame().RunCommand(Command::kSerialTestProgram);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // The names of this system: the test program as it is looked for, this program's own file.
    EXPECT_EQ(prompts.Messages()[0].text,
              std::string("Unable to load the communications test program LinkProber.  \n\n"
                          "A copy of ") +
                  kStandInName + " must be located in the same folder as " +
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() +
                  ".     ");
    EXPECT_EQ(prompts.Messages()[0].icon, PromptIcon::kExclamation);
}

}  // namespace

namespace {

TEST_F(MainWindowFixture, MissingUsersGuideIsNamedAndAMissingReaderBlamed) {
    ASSERT_TRUE(Start());
    // No guide: the message names the file and where it was looked for.
    prompts.Answer(PromptAnswer::kOk);
    Frame().RunCommand(Command::kUsersGuide);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    const std::string& missing = prompts.Messages()[0].text;
    // rfind from position 0 checks that the message starts with this sentence.
    EXPECT_EQ(missing.rfind("The user's guide Tallwyn_Kv_Interface_Users_Guide.pdf is not "
                            "installed.",
                            0),
              0u)
        << missing;
    // The message also lists the path beside the program.
    EXPECT_NE(missing.find(dir.File("Tallwyn_Kv_Interface_Users_Guide.pdf")), std::string::npos);
    EXPECT_EQ(prompts.Messages()[0].icon, PromptIcon::kExclamation);

    // The guide is there, but nothing here opens a PDF: the offscreen platform opens nothing,
    // where a desktop may well have a reader.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        return;
    }
    // With the guide in place, the only failure left is that no reader opens it.
    std::ofstream(dir.File("Tallwyn_Kv_Interface_Users_Guide.pdf")) << "%PDF-1.4\n";
    prompts.Answer(PromptAnswer::kOk);
    Frame().RunCommand(Command::kUsersGuide);
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[1].text,
              "Unable to open an appropriate PDF reader.\nA copy of the Adobe Acrobat PDF "
              "reader version 7 (or equivalent) must be installed on this computer.     ");
}

// Notes how each menu item is drawn.
class CMenu_Item_Recorder : public QProxyStyle {
public:
    // Filled by drawControl; the const_cast is needed because drawControl is a const override.
    std::vector<QStyleOptionMenuItem> items;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                const_cast<CMenu_Item_Recorder*>(this)->items.push_back(*item);
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

TEST_F(MainWindowFixture, ModelMenuChecksTheCurrentModelWithACheckMark) {
    ASSERT_TRUE(Start());
    QMenu* menu = Frame().Menu(QStringLiteral("Model"));
    ASSERT_NE(menu, nullptr);
    CMenu_Item_Recorder recorder;
    menu->setStyle(&recorder);
    // Puts the menu back on its default style when the test ends. Declared after the recorder, it
    // runs before the recorder is destroyed, so the menu never keeps a pointer to it.
    const std::unique_ptr<QMenu, void (*)(QMenu*)> style_back(
        menu, [](QMenu* restyled) { restyled->setStyle(nullptr); });
    for (Command model : {Command::kModelKv4, Command::kModelKv8}) {
        Frame().RunCommand(model);
        recorder.items.clear();
        // adjustSize and grab paint the menu off screen, which makes the style draw its items.
        menu->adjustSize();
        menu->grab();
        ASSERT_EQ(recorder.items.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const QStyleOptionMenuItem& item = recorder.items[i];
            SCOPED_TRACE(item.text.toStdString());
            // A style shows the check of an item with an icon only as a frame around the icon.
            EXPECT_TRUE(item.icon.isNull());
            EXPECT_NE(item.checkType, QStyleOptionMenuItem::NotCheckable);
            // Only the item for the model just chosen is checked: item 0 is Kv4, item 1 is Kv8.
            EXPECT_EQ(item.checked, (i == 0) == (model == Command::kModelKv4));
        }
    }
    // The toolbar keeps the images.
    EXPECT_FALSE(Frame().ActionOf(Command::kModelKv4)->icon().isNull());
}

TEST_F(MainWindowFixture, StatusBarIsReadyWithUnlitLockKeysOffX) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Ready");
    Frame().statusBar()->showMessage(QStringLiteral("Create a new Kv Interface setup"));
    Frame().statusBar()->clearMessage();
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Ready");
    // The three lock-key labels keep their texts whether lit or not.
    EXPECT_EQ(Frame().IndicatorLabel(0)->text(), "CAP");
    EXPECT_EQ(Frame().IndicatorLabel(1)->text(), "NUM");
    EXPECT_EQ(Frame().IndicatorLabel(2)->text(), "SCRL");
}

// Nothing polls: the command states follow the changes that move them, and no timer of the
// window's own wakes the idle program.
TEST_F(MainWindowFixture, CommandStatesFollowTheConnectionWithoutATimer) {
    ASSERT_TRUE(Start());
    // A timer the frame owns may be active only as a single shot; a repeating one would wake the
    // idle program.
    for (const QTimer* timer : Frame().findChildren<QTimer*>()) {
        EXPECT_FALSE(timer->isActive() && !timer->isSingleShot())
            << timer->objectName().toStdString();
    }
    EXPECT_FALSE(Frame().ActionOf(Command::kReadSetup)->isEnabled());
    ConnectionSettings found;
    found.port.port = 3;
    View().SetConnected(found, {"COM3 @ 9600 N-8-1", "Kv8", "123", "1.0"});
    // SetConnected alone, with no UpdateCommandUi call, must enable the commands, and Disconnect
    // must disable them again.
    EXPECT_TRUE(Frame().ActionOf(Command::kReadSetup)->isEnabled());
    EXPECT_TRUE(Frame().ToolbarActionOf(Command::kSendSetup)->isEnabled());
    EXPECT_TRUE(Frame().ActionOf(Command::kDisconnectKv8)->isEnabled());
    View().Disconnect(kModelKv8);
    EXPECT_FALSE(Frame().ActionOf(Command::kReadSetup)->isEnabled());
    EXPECT_FALSE(Frame().ActionOf(Command::kDisconnectKv8)->isEnabled());
}

TEST(AboutBox, ShowsTheProgramAndLiveContactLinks) {
    CAbout_Box about;
    EXPECT_EQ(about.windowTitle(), "About Tallwyn Kv Setup");
    QStringList lines;
    for (QLabel* label : about.findChildren<QLabel*>()) {
        lines << label->text();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("Tallwyn Kv Interface Setup")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Version 1.1.0.11")));
    // KV_VERSION is a string literal joined at compile time with the literals around it.
    EXPECT_TRUE(lines.contains(QStringLiteral("(this build: " KV_VERSION ")")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Released June 19, 2013")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("This setup utility is for use with the Tallwyn Kv Interface.\n")));
    const QString html = about.ContactBox()->toHtml();
    for (const char* label :
         {"Phone:", "FAX:", "Web:", "Email:", "Hours:", "Address:", "How to contact Velmorrow:"}) {
        // Each contact heading must appear in the box's HTML, and mail addresses must be real
        // mailto links.
        EXPECT_TRUE(html.contains(QLatin1String(label))) << label;
    }
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"mailto:")));
    EXPECT_EQ(about.ContactBox()->focusPolicy(), Qt::NoFocus);
    // Plain text that is neither a mail address nor the known web host is not followed.
    EXPECT_FALSE(CAbout_Box::FollowLink(QStringLiteral("Monday to Friday")));
}

}  // namespace

namespace {

TEST_F(MainWindowFixture, RecentFileMenuListsSavedFilesAndOpensThem) {
    ASSERT_TRUE(Start());
    const std::string kv4 = Kv4File("kv4.vlmw_kv");
    ASSERT_TRUE(Doc().OpenFile(kv4));
    const std::string copy = dir.File("copy.vlmw_kv");
    // The next file dialog answers with this path, so Save As writes the copy and lists it first,
    // above the opened file.
    prompts.ChooseFile(copy);
    Frame().RunCommand(Command::kSaveAs);
    const std::vector<QAction*> recent = Frame().RecentFileActions();
    ASSERT_TRUE(recent[0]->isVisible());
    // Entries carry a mnemonic "&n " before the full path; with only two files, the third place
    // stays hidden.
    EXPECT_EQ(recent[0]->text(), QStringLiteral("&1 ") + QString::fromStdString(copy));
    EXPECT_EQ(recent[1]->text(), QStringLiteral("&2 ") + QString::fromStdString(kv4));
    EXPECT_FALSE(recent[2]->isVisible());
    EXPECT_EQ(recent[0]->statusTip(), "Open this document");

    Frame().RunCommand(Command::kNew);
    EXPECT_EQ(Doc().model, kModelKv4);  // a new setup keeps the current model
    EXPECT_TRUE(prompts.Messages().empty());
    // The model travels in the record: switching it is a change worth asking about.
    Frame().RunCommand(Command::kModelKv8);
    prompts.Answer(PromptAnswer::kNo);
    // Opening the recent Kv4 file after the switch asks once. No discards the change, and the
    // file's own model returns.
    recent[1]->trigger();
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(Frame().windowTitle(), "Tallwyn Kv Interface Setup - kv4.vlmw_kv");
    EXPECT_EQ(Doc().model, kModelKv4);
    // The stored list has the file just reopened in its first place.
    EXPECT_EQ(settings.GetProfileString("Recent File List", "File1", ""), kv4);
}

}  // namespace

namespace {

TEST(DialogUnits, ScaleByTheFontsAverageCharacterAndHeight) {
    const CDialog_Units tahoma(6, 13);  // "MS Shell Dlg" 8 points at 96 dpi
    // Traced: X(4) = (4*6+2)/4 = 6, Y(80) = (80*13+4)/8 = 130, X(631) = (3786+2)/4 = 947 and
    // Y(128) = (1664+4)/8 = 208.
    EXPECT_EQ(tahoma.Rect(4, 80, 631, 128), QRect(6, 130, 947, 208));
    EXPECT_EQ(tahoma.X(639), 959);
    // Y(341) = (4433+4)/8 = 554, rounded down from 554.6.
    EXPECT_EQ(tahoma.Y(341), 554);
    const CDialog_Units from_font(DialogFont());
    // From a real font only plausible bounds are checked, as the base units depend on the
    // installed fonts.
    EXPECT_GT(from_font.BaseWidth(), 3);
    EXPECT_GT(from_font.BaseHeight(), from_font.BaseWidth());
}

TEST_F(MainWindowFixture, WindowFitsASmallScreenAndEveryControlCanBeReached) {
    ASSERT_TRUE(Start());
    const QRect work = Frame().screen()->availableGeometry();
    // The test needs a screen narrower than the form, so the window must be cut and scroll.
    ASSERT_LT(work.width(), View().width()) << "the screen is meant to be smaller than the form";
    const QRect frame = Frame().frameGeometry();
    // The whole frame, title bar included, must lie within the work area.
    EXPECT_TRUE(work.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // The form sits in a scroll area as the central widget, which is what lets a cut window reach
    // every control.
    auto* scroll = qobject_cast<QScrollArea*>(Frame().centralWidget());
    ASSERT_NE(scroll, nullptr);
    // A zero wait lets pending layout events run before positions are read.
    QTest::qWait(0);
    // Both corners of each control far from the top left can be scrolled into view.
    const QList<QWidget*> far_controls = {View().FindButton(), View().StartChannelList(),
                                          View().InstructionsBox(), View().Grid()};
    for (QWidget* control : far_controls) {
        for (const QPoint corner : {QPoint(0, 0), QPoint(control->width(), control->height())}) {
            const QPoint in_form = control->mapTo(&View(), corner);
            scroll->ensureVisible(in_form.x(), in_form.y(), 0, 0);
            // adjusted(0, 0, 1, 1) admits the bottom-right corner, which lies one pixel past the
            // rectangle's right and bottom edges as QRect counts them.
            EXPECT_TRUE(scroll->viewport()
                            ->rect()
                            .adjusted(0, 0, 1, 1)
                            .contains(View().mapTo(scroll->viewport(), in_form)))
                << control->metaObject()->className();
        }
    }
}

TEST_F(MainWindowFixture, FormControlsSitAtTheirDialogUnitPlaces) {
    ASSERT_TRUE(Start());
    // The units come from the view's own font, so the expected places follow whatever font the
    // form got.
    const CDialog_Units units(View().font());
    EXPECT_EQ(View().size(), QSize(units.X(639), units.Y(341)));
    EXPECT_EQ(View().Grid()->geometry(), units.Rect(4, 80, 631, 128));
    EXPECT_EQ(View().FindButton()->geometry(), units.Rect(224, 39, 62, 24));
    EXPECT_EQ(View().InstructionsBox()->geometry(), units.Rect(12, 236, 616, 97));
    // For the status line and the list only the top-left corner is checked, taken from a 1-by-1
    // rectangle.
    EXPECT_EQ(View().StatusLine(3)->pos(), units.Rect(92, 52, 1, 1).topLeft());
    EXPECT_EQ(View().StartChannelList()->pos(), units.Rect(556, 18, 1, 1).topLeft());
}

}  // namespace
