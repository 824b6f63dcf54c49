#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>

#include "../comm/fake_link.h"
#include "app/main_frame.h"
#include "grid/kv_grid.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "view/connection_commands.h"
#include "view/kv_interface_setup_view.h"
#include "view/progress_dialog_cancel.h"

namespace {

// The main window with an interface link that the test controls, on two serial ports.
class ConnectionView : public ::testing::Test {
protected:
    void SetUp() override {
        doc_.OnNewDocument();
        frame_ = std::make_unique<CMainFrame>(doc_, "");
        View()->OnInitialUpdate();
        UseLink(link_);
        frame_->show();
    }

    // The view's searches go through `link`, over these devices, each of which opens.
    void UseLink(CKv_Link& link,
                 std::vector<std::string> devices = {"/dev/ttyS0", "/dev/ttyS1"}) const {
        View()->ConnectionCommands().UseLink(
            link, {[devices] { return devices; }, [](const std::string&) { return true; }});
    }
    CKv_Interface_SetupView* View() const { return frame_->View(); }
    QString Line(int index) const { return View()->StatusLine(index)->text(); }
    bool Enabled(Command command) const {
        return frame_->ActionOf(command)->isEnabled() &&
               frame_->ToolbarActionOf(command)->isEnabled();
    }

    CMemory_Settings_Store store_;
    CScripted_Prompts prompts_;
    CKv_Interface_SetupDoc doc_{prompts_, store_};
    CFake_Link link_;
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(ConnectionView, FindFillsTheStatusBoxAndEnablesReadAndSend) {
    EXPECT_FALSE(Enabled(Command::kReadSetup));
    EXPECT_FALSE(Enabled(Command::kSendSetup));
    EXPECT_FALSE(frame_->ActionOf(Command::kDisconnectKv8)->isEnabled());

    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    EXPECT_EQ(Line(0), "COM2 @ 19.2K-E-7-1");
    EXPECT_EQ(Line(1), "KV8-00  (8+1 ports)");
    EXPECT_EQ(Line(2), "00123");
    EXPECT_EQ(Line(3), "1.07  (2024-03-01)");
    EXPECT_TRUE(View()->IsConnected());
    EXPECT_EQ(View()->Connection().port, (PortSettings{2, 19200, 'E', 7, 1}));
    EXPECT_TRUE(Enabled(Command::kReadSetup));
    EXPECT_TRUE(Enabled(Command::kSendSetup));
    EXPECT_TRUE(frame_->ActionOf(Command::kDisconnectKv8)->isEnabled());
    EXPECT_FALSE(frame_->ActionOf(Command::kDisconnectKv4)->isEnabled());
    EXPECT_TRUE(frame_->isEnabled());  // the progress dialog gave the window back
    EXPECT_EQ(View()->ConnectionCommands().Feedback().Progress(), nullptr);
    EXPECT_TRUE(prompts_.Messages().empty());

    frame_->RunCommand(Command::kDisconnectKv8);
    EXPECT_FALSE(View()->IsConnected());
    EXPECT_EQ(Line(0), "");
    EXPECT_FALSE(Enabled(Command::kReadSetup));

    // A model switch forgets the connection too.
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    ASSERT_TRUE(View()->IsConnected());
    frame_->RunCommand(Command::kModelKv4);
    EXPECT_FALSE(View()->IsConnected());
    EXPECT_EQ(Line(1), "");
    EXPECT_FALSE(Enabled(Command::kSendSetup));
}

TEST_F(ConnectionView, AFailedFindShowsTheMessageAndStaysDisconnected) {
    link_.attached = false;
    // The platform device refused each port; the reasons stand beside the message.
    link_.faults[1] =
        MakeFault(SerialFaultKind::kPermissionDenied, SerialStep::kOpen, EACCES, "/dev/ttyS0");
    link_.faults[1].group = "dialout";
    link_.faults[2] = MakeFault(SerialFaultKind::kBusy, SerialStep::kLock, EBUSY, "/dev/ttyS1");
    link_.faults[2].holder_pid = 1234;
    link_.faults[2].holder_command = "cutecom";
    prompts_.Answer(PromptAnswer::kOk);
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    ASSERT_EQ(prompts_.Messages().size(), 1u);
    EXPECT_EQ(prompts_.Messages()[0].text,
              "Cannot find an Kv8 Interface connected to your PC.          ");
    EXPECT_EQ(prompts_.Messages()[0].icon, PromptIcon::kExclamation);
    EXPECT_EQ(prompts_.MessageDetails()[0],
              "COM1 /dev/ttyS0: permission denied: the device belongs to the group dialout, and "
              "you are not in it; add yourself to the group dialout and log in again\n"
              "COM2 /dev/ttyS1: busy: held by PID 1234 (cutecom); close the program that holds "
              "it: PID 1234 (cutecom)");
    EXPECT_FALSE(View()->IsConnected());
    EXPECT_FALSE(Enabled(Command::kReadSetup));
    EXPECT_TRUE(frame_->isEnabled());
}

TEST_F(ConnectionView, AReadShowsTheRecordItGot) {
    PARAM_KV interface_record;
    ResetToDefaults(interface_record, kModelKv8);
    interface_record.start_channel = 5;
    interface_record.host_baud_code = 7;
    interface_record.host_comm_code = 1;
    std::memcpy(link_.image.data(), &interface_record, sizeof interface_record);
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    prompts_.Answer(PromptAnswer::kOk);
    frame_->RunCommand(Command::kReadSetup);
    EXPECT_EQ(prompts_.MessageTexts(),
              std::vector<std::string>{
                  "Setup parameters successfully read from the Kv8 interface.     "});
    EXPECT_EQ(prompts_.Messages()[0].icon, PromptIcon::kInformation);
    EXPECT_EQ(std::memcmp(&doc_.params, &interface_record, sizeof interface_record), 0);
    EXPECT_EQ(View()->StartChannelList()->currentText(), "E   (05)");
    EXPECT_EQ(View()->HostBaudList()->currentText(), "19.2K");
    EXPECT_EQ(View()->HostCommList()->currentText(), "E-7-1");
    EXPECT_TRUE(View()->IsConnected());
}

TEST_F(ConnectionView, ASendUpdatesTheCommunicationsLine) {
    link_.at = {1, 9600, 'N', 8, 1};
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    doc_.params.host_baud_code = 7;
    doc_.params.host_comm_code = 1;
    prompts_.Answer(PromptAnswer::kOk);
    frame_->RunCommand(Command::kSendSetup);
    ASSERT_EQ(prompts_.Messages().size(), 1u);
    EXPECT_EQ(prompts_.Messages()[0].icon, PromptIcon::kInformation);
    EXPECT_EQ(Line(0), "COM1 @ 19.2K-E-7-1");
    EXPECT_EQ(store_.GetProfileInt(kSettingsSection, "BaudRate", 0), 19200);
}

// Notes what the status box shows whenever the interface is asked.
class CWatching_Link : public CFake_Link {
public:
    CKv_Interface_SetupView* view = nullptr;
    std::vector<QString> lines_seen;
    bool connected_seen = false;

    bool Identify(const PortSettings& settings, int asked_model) override {
        for (int line = 0; line < 4; ++line) {
            lines_seen.push_back(view->StatusLine(line)->text());
        }
        connected_seen = connected_seen || view->IsConnected();
        return CFake_Link::Identify(settings, asked_model);
    }
};

TEST_F(ConnectionView, EverySearchStartsWithAnEmptyStatusBox) {
    using Action = std::function<void()>;
    const std::pair<const char*, Action> starts[] = {
        {"find", [&] { QTest::mouseClick(View()->FindButton(), Qt::LeftButton); }},
        {"read", [&] { frame_->RunCommand(Command::kReadSetup); }},
        {"send", [&] { frame_->RunCommand(Command::kSendSetup); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
        ASSERT_EQ(Line(0), "COM2 @ 19.2K-E-7-1");
        CWatching_Link watching;
        watching.view = View();
        watching.attached = false;
        UseLink(watching, {"/dev/ttyS0"});
        prompts_.Answer(PromptAnswer::kOk);  // not found
        start();
        ASSERT_FALSE(watching.lines_seen.empty());
        for (const QString& seen : watching.lines_seen) {
            EXPECT_EQ(seen, "");
        }
        EXPECT_FALSE(watching.connected_seen);
        EXPECT_FALSE(View()->IsConnected());
        EXPECT_TRUE(prompts_.ScriptUsed());
        UseLink(link_);
    }
}

// Presses Cancel in the progress dialog while the second candidate is tried, and notes what
// the user sees meanwhile.
class CCancelling_Link : public CFake_Link {
public:
    CQt_Connection_Feedback* feedback = nullptr;
    QWidget* window = nullptr;
    bool waited = true;
    bool window_disabled = true;
    QString second_line;

    bool Identify(const PortSettings& settings, int asked_model) override {
        const QCursor* cursor = QApplication::overrideCursor();
        waited = waited && cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        window_disabled = window_disabled && !window->isEnabled();
        CProgressDialog_Cancel* progress = feedback->Progress();
        if (progress != nullptr && identified.size() == 1) {
            second_line = progress->SecondLine();
            QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        }
        return CFake_Link::Identify(settings, asked_model);
    }
};

TEST_F(ConnectionView, CancelInTheProgressDialogEndsTheSearch) {
    CCancelling_Link cancelling;
    cancelling.feedback = &View()->ConnectionCommands().Feedback();
    cancelling.window = frame_.get();
    UseLink(cancelling);
    prompts_.Answer(PromptAnswer::kOk);
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    EXPECT_EQ(cancelling.identified.size(), 2u);
    EXPECT_EQ(cancelling.second_line, "Currently checking serial port COM1 @ 9600 baud");
    EXPECT_TRUE(cancelling.waited);
    EXPECT_TRUE(cancelling.window_disabled);
    EXPECT_EQ(
        prompts_.MessageTexts(),
        std::vector<std::string>{"Cannot find an Kv8 Interface connected to your PC.          "});
    EXPECT_FALSE(View()->IsConnected());
    EXPECT_TRUE(frame_->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(View()->ConnectionCommands().Feedback().Progress(), nullptr);
}

// Closes the main window, as its close box would, while the second candidate is tried.
class CClosing_Link : public CFake_Link {
public:
    QWidget* window = nullptr;
    bool Identify(const PortSettings& settings, int asked_model) override {
        if (identified.size() == 1) {
            window->close();
        }
        return CFake_Link::Identify(settings, asked_model);
    }
};

TEST_F(ConnectionView, ClosingTheWindowDuringASearchStopsItThenCloses) {
    CClosing_Link closing;
    closing.window = frame_.get();
    UseLink(closing);
    doc_.params.chan_label[0][0] = 'E';  // an unsaved change
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    // The search ended at the next candidate, without a not-found message for it, and the
    // window has not closed under the running search.
    EXPECT_EQ(closing.identified.size(), 2u);
    EXPECT_TRUE(prompts_.Messages().empty());
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(View()->ConnectionCommands().Feedback().Progress(), nullptr);

    // Then the close goes on as usual: the change check asks first.
    prompts_.Answer(PromptAnswer::kNo);
    for (int i = 0; i < 50 && frame_->isVisible(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(prompts_.MessageTexts(),
              std::vector<std::string>{
                  "Do you want to save the changes to the current Kv setup parameters?     "});
}

TEST_F(ConnectionView, CancelledCloseLeavesTheProgramUsable) {
    CClosing_Link closing;
    closing.window = frame_.get();
    UseLink(closing);
    doc_.params.chan_label[0][0] = 'E';
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    prompts_.Answer(PromptAnswer::kCancel);
    for (int i = 0; i < 20 && !prompts_.ScriptUsed(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(frame_->isEnabled());
    // The next search reports as before.
    link_.attached = false;
    UseLink(link_, {"/dev/ttyS0"});
    prompts_.Answer(PromptAnswer::kOk);
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    EXPECT_EQ(prompts_.Messages().back().text,
              "Cannot find an Kv8 Interface connected to your PC.          ");
}

}  // namespace

namespace {

// Keeps the lines of each comparison's list and closes it.
class CList_Runner : public CDialog_Runner {
public:
    std::vector<std::string> lines;
    int runs = 0;
    bool Run(QDialog& dialog) override {
        ++runs;
        lines.clear();
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("differences"));
        for (int i = 0; list && i < list->count(); ++i) {
            lines.push_back(list->item(i)->text().toStdString());
        }
        return false;
    }
};

PARAM_KV Normalised(const CKv_Interface_SetupDoc& doc) {
    PARAM_KV record = doc.params;
    NormalizeParams(record, doc.model);
    return record;
}

// Verify reads as Read does and compares; the document stays as it is and nothing is sent.
TEST_F(ConnectionView, VerifyComparesTheInterfacesSetupWithTheDocument) {
    EXPECT_FALSE(frame_->ActionOf(Command::kVerifySetup)->isEnabled());
    QTest::mouseClick(View()->FindButton(), Qt::LeftButton);
    EXPECT_TRUE(frame_->ActionOf(Command::kVerifySetup)->isEnabled());
    CList_Runner runner;
    View()->SetDialogRunner(runner);

    PARAM_KV held = Normalised(doc_);
    std::memcpy(link_.image.data(), &held, sizeof held);
    prompts_.Answer(PromptAnswer::kOk);
    frame_->RunCommand(Command::kVerifySetup);
    EXPECT_EQ(prompts_.MessageTexts(), std::vector<std::string>{"The interface holds this setup."});
    EXPECT_EQ(runner.runs, 0);

    held.meas_format[1] = kFormatLeft;
    std::memcpy(link_.image.data(), &held, sizeof held);
    const PARAM_KV before = doc_.params;
    link_.calls.clear();
    frame_->RunCommand(Command::kVerifySetup);
    EXPECT_EQ(runner.lines, std::vector<std::string>{"B  (02)  Meas Format: Right -> Left"});
    EXPECT_EQ(std::memcmp(&doc_.params, &before, sizeof before), 0);
    EXPECT_EQ(std::count(link_.calls.begin(), link_.calls.end(), "read"), 1);
    EXPECT_EQ(std::count(link_.calls.begin(), link_.calls.end(), "send"), 0);
    CKv_Grid& grid = *View()->Grid();
    EXPECT_TRUE(grid.IsMarkedDifferent(2, 3));
    EXPECT_TRUE(grid.IsMarkedDifferent(2, 9));  // the sample follows the format
    EXPECT_FALSE(grid.IsMarkedDifferent(1, 3));
    EXPECT_EQ(grid.item(1, 3)->toolTip(), "The interface: Left\nMeas Format: Right -> Left");

    // The next edit ends the marks.
    View()->HostCommList()->setCurrentIndex(1);
    EXPECT_FALSE(grid.IsMarkedDifferent(2, 3));
}

TEST_F(ConnectionView, CompareWithMarksTheDifferencesOfAFile) {
    CList_Runner runner;
    View()->SetDialogRunner(runner);
    CTemp_Dir dir;
    PARAM_KV other = Normalised(doc_);
    const std::string same = dir.File("same.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(same, other));
    other.rs232_gap_time[0] = 20;
    const std::string approved = dir.File("approved.vlmw_kv");
    ASSERT_TRUE(WriteSetupFile(approved, other));

    prompts_.ChooseFile(same);
    prompts_.Answer(PromptAnswer::kOk);
    frame_->RunCommand(Command::kCompareWith);
    EXPECT_EQ(prompts_.MessageTexts(),
              std::vector<std::string>{"This setup and same.vlmw_kv are the same."});
    prompts_.ChooseFile(approved);
    frame_->RunCommand(Command::kCompareWith);
    EXPECT_EQ(runner.lines,
              std::vector<std::string>{"I  (09)  (Exp Port)  Gap time: 100 msec -> 200 msec"});
    EXPECT_TRUE(View()->Grid()->IsMarkedDifferent(9, 2));
    EXPECT_EQ(prompts_.FileDialogs().back().title, "Compare With Tallwyn Kv Setup File");
    EXPECT_TRUE(prompts_.ScriptUsed());
}

}  // namespace
