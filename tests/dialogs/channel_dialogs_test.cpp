#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>

#include "dialogs/channel_dialogs.h"
#include "dialogs/dialog_widgets.h"
#include "grid/grid_layout.h"
#include "grid/kv_grid.h"
#include "setup/code_tables.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"
#include "support/scripted_prompts.h"

namespace {

void ProcessPosted() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// Horizontally centred, the top at a quarter of the height left free.
void ExpectPlacedOnScreen(const QDialog& dialog) {
    const QRect screen = dialog.screen()->geometry();
    const QRect frame = dialog.frameGeometry();
    EXPECT_NEAR(frame.x(), screen.x() + (screen.width() - frame.width()) / 2, 1)
        << dialog.windowTitle().toStdString();
    EXPECT_NEAR(frame.y(), screen.y() + (screen.height() - frame.height()) / 4, 1)
        << dialog.windowTitle().toStdString();
}

// Shows the dialog without a modal loop and lets the test work it like a user.
class CScripted_Runner : public CDialog_Runner {
public:
    std::function<void(QDialog&)> script;
    int runs = 0;
    QString title;

    bool Run(QDialog& dialog) override {
        ++runs;
        title = dialog.windowTitle();
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QApplication::processEvents();
        ExpectPlacedOnScreen(dialog);
        if (script) {
            script(dialog);
        }
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the script left the dialog open";
            dialog.reject();
        }
        return dialog.result() == QDialog::Accepted;
    }
};

template <typename T>
T* Child(QDialog& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Click(QDialog& dialog, const char* button) {
    QTest::mouseClick(Child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// Types into a box, then moves the focus away with Tab.
void TypeAndLeave(QDialog& dialog, const char* box_name, const QString& text) {
    QLineEdit* box = Child<QLineEdit>(dialog, box_name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

class ChannelDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetToDefaults(record_, kModelKv8);
        grid_.InitGrid(&record_, [this] { return model_; });
        grid_.ApplyModel(model_);
        grid_.RefreshAllRows();
        QObject::connect(&grid_, &CKv_Grid::NoticePosted, &grid_,
                         [this](const GridNotice& notice) { dialogs_.HandleNotice(notice); });
        grid_.resize(900, 320);
        grid_.show();
        grid_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid_));
    }

    void KeyOn(int row, int column, Qt::Key key) {
        grid_.SetCurrentCell(row, column);
        grid_.setFocus();
        QTest::keyClick(&grid_, key);
        ProcessPosted();
    }
    void DoubleClickOn(int row, int column) {
        const QPoint at = grid_.visualRect(grid_.model()->index(row - 1, column)).center();
        QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ProcessPosted();
    }

    PARAM_KV record_{};
    int model_ = kModelKv8;
    CKv_Grid grid_;
    CScripted_Prompts prompts_;
    CScripted_Runner runner_;
    CChannel_Dialogs dialogs_{record_, [this] { return model_; }, grid_, prompts_, runner_, &grid_};
};

TEST_F(ChannelDialogsTest, OutputOrderFromItsKeyShowsTheEditInTheGridRow) {
    QString sample_while_open;
    QString grid_sample_while_open;
    runner_.script = [&](QDialog& dialog) {
        QComboBox* field2 = Child<QComboBox>(dialog, "outputField2");
        field2->setFocus();
        QTest::keyClick(field2, Qt::Key_Up);  // "Channel Label"
        TypeAndLeave(dialog, "channelLabel", "Bore");
        sample_while_open = Child<QLineEdit>(dialog, "sampleOutput")->text();
        grid_sample_while_open = grid_.CellText(1, kColSample);
        QTest::keyClick(&dialog, Qt::Key_Return);  // Enter does nothing here
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog, "okButton");
    };
    KeyOn(1, kColOutputOrder, Qt::Key_C);
    EXPECT_EQ(runner_.runs, 1);
    EXPECT_EQ(runner_.title, "Custom Output Order for Channel 1");
    EXPECT_EQ(sample_while_open, "\"    3.5795,Bore\"");
    EXPECT_EQ(grid_sample_while_open, sample_while_open);
    EXPECT_EQ(record_.custom_fields[0][1], kFieldLabel);
    EXPECT_EQ(FieldText(record_.chan_label[0]), "Bore");
    EXPECT_EQ(grid_.CellText(1, kColChanLabel), "Bore");
}

TEST_F(ChannelDialogsTest, OutputOrderCancelRestoresTheGridRow) {
    record_.output_order[2] = kOrderCustom;
    grid_.RefreshRow(record_, 3, kRefreshPlain);
    const PARAM_KV before = record_;
    const QString sample_before = grid_.CellText(3, kColSample);
    runner_.script = [&](QDialog& dialog) {
        QComboBox* field1 = Child<QComboBox>(dialog, "outputField1");
        field1->setFocus();
        QTest::keyClick(field1, Qt::Key_Down);  // "Channel ID"
        EXPECT_NE(grid_.CellText(3, kColSample), sample_before);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    };
    DoubleClickOn(3, kColOutputOrder);
    EXPECT_EQ(runner_.runs, 1);
    EXPECT_EQ(std::memcmp(&record_, &before, sizeof record_), 0);
    EXPECT_EQ(grid_.CellText(3, kColSample), sample_before);
}

TEST_F(ChannelDialogsTest, OutputOrderWithoutMeasurementKeepsTheDialogOpen) {
    record_.output_order[0] = kOrderCustom;
    prompts_.Answer(PromptAnswer::kOk);
    runner_.script = [&](QDialog& dialog) {
        QComboBox* field1 = Child<QComboBox>(dialog, "outputField1");
        field1->setFocus();
        QTest::keyClick(field1, Qt::Key_End);  // "Do not used this field"
        Click(dialog, "okButton");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), field1);
        Click(dialog, "cancelButton");
    };
    dialogs_.OpenOutputOrder(1);
    EXPECT_EQ(prompts_.MessageTexts(),
              std::vector<std::string>{
                  "You must specify a measurement for one of the output fields.          "});
    EXPECT_EQ(record_.custom_fields[0][0], kFieldMeas);
}

TEST_F(ChannelDialogsTest, Rs232FromADoubleClickTakesBoxesAndValidates) {
    prompts_.Answer(PromptAnswer::kOk);
    runner_.script = [&](QDialog& dialog) {
        Click(dialog, "gapTime");
        TypeAndLeave(dialog, "gapBox", "25");
        EXPECT_EQ(Child<QLineEdit>(dialog, "gapBox")->text(), "30");
        Click(dialog, "gapTime");
        Click(dialog, "eopCharacter");
        QTest::keyClick(&dialog, Qt::Key_Return);  // Enter does nothing here
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(prompts_.Messages().empty());
        Click(dialog, "okButton");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(dialog, "eopCharacter"));
        Click(dialog, "eopCharacter");
        // The first position is typed and OK pressed while its box still has the focus.
        QLineEdit* first = Child<QLineEdit>(dialog, "firstPosition");
        Click(dialog, "charPositions");
        first->setFocus();
        first->selectAll();
        QTest::keyClicks(first, "40");
        TypeAndLeave(dialog, "lastPosition", "20");
        first->setFocus();
        first->selectAll();
        QTest::keyClicks(first, "45");
        Click(dialog, "okButton");
    };
    DoubleClickOn(9, kColRs232);
    EXPECT_EQ(runner_.title, "RS-232 Setup for Channel 9");
    EXPECT_EQ(prompts_.MessageTexts(),
              std::vector<std::string>{
                  "You must specify how to identify the input end-of-packet.          "});
    EXPECT_EQ(record_.rs232_gap_time[0], 3);
    EXPECT_EQ(record_.rs232_eop_mode[0], 2);
    EXPECT_EQ(static_cast<int>(record_.rs232_first_pos[0]), 20);  // packed: no reference
    EXPECT_EQ(static_cast<int>(record_.rs232_last_pos[0]), 45);
}

TEST_F(ChannelDialogsTest, Rs232NotationBoxNeverLosesStoredBytes) {
    model_ = kModelKv4;
    grid_.ApplyModel(model_);
    record_.rs232_read_mode[0] = 3;
    SetFieldText(record_.rs232_read_cmd[0], std::string(10, '\xc8'));
    const PARAM_KV before = record_;
    runner_.script = [&](QDialog& dialog) {
        QLineEdit* box = Child<QLineEdit>(dialog, "readCommand");
        EXPECT_EQ(box->text().size(), 60);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_A);  // too long already: refused
        EXPECT_EQ(box->text().size(), 60);
        QTest::keyClick(box, Qt::Key_Tab);
        Click(dialog, "okButton");
    };
    dialogs_.HandleNotice({GridNoticeKind::kRs232Setup, 9, kGageRs232});
    EXPECT_EQ(runner_.title, "RS-232 Setup for Channel 5");
    EXPECT_EQ(std::memcmp(&record_, &before, sizeof record_), 0);

    // The Kv4 has no RS-232 dialog on row 5.
    EXPECT_FALSE(dialogs_.HandleNotice({GridNoticeKind::kRs232Setup, 5, kGageRs232}));
    EXPECT_EQ(runner_.runs, 1);
}

TEST_F(ChannelDialogsTest, Rs232NotationBoxShowsWhatItStores) {
    record_.rs232_read_mode[0] = 3;
    runner_.script = [&](QDialog& dialog) {
        TypeAndLeave(dialog, "readCommand", "{\\x1b}P{bksp}0123456789");
        EXPECT_EQ(Child<QLineEdit>(dialog, "readCommand")->text(), "{Esc}P{BkSp}0123456");
        Click(dialog, "okButton");
    };
    dialogs_.OpenRs232Setup(9);
    EXPECT_EQ(FieldText(record_.rs232_read_cmd[0]), "\x1bP\b0123456");
}

// A stored "{CR}" is four plain bytes that show like the escape: passing through the boxes
// without editing them must not turn them into a carriage return.
TEST_F(ChannelDialogsTest, BoxesLeftUneditedLeaveTheirFields) {
    record_.rs232_eop_mode[0] = 1;
    record_.rs232_parse_flags[0] = 1;
    SetFieldText(record_.rs232_match_text[0], "{CR}");
    record_.read_switch[0] = kReadCmdToHost;
    SetFieldText(record_.read_switch_text[0], "{Esc}");
    const PARAM_KV before = record_;
    auto pass_through = [](QDialog& dialog, const char* name) {
        QLineEdit* box = Child<QLineEdit>(dialog, name);
        box->setEnabled(true);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->text(), name == std::string("matchBox") ? "{CR}" : "{Esc}");
        Click(dialog, "okButton");
    };
    runner_.script = [&](QDialog& dialog) { pass_through(dialog, "matchBox"); };
    dialogs_.OpenRs232Setup(9);
    runner_.script = [&](QDialog& dialog) { pass_through(dialog, "hostCommand"); };
    dialogs_.OpenHostCommand(1);
    EXPECT_EQ(runner_.runs, 2);
    EXPECT_EQ(std::memcmp(&record_, &before, sizeof record_), 0);
}

TEST_F(ChannelDialogsTest, HostCommandFromItsKeyTakesTheFocusedBoxOnEnter) {
    runner_.script = [&](QDialog& dialog) {
        QLineEdit* box = Child<QLineEdit>(dialog, "hostCommand");
        box->setFocus();
        QTest::keyClicks(box, "{esc}P{cr}{NUL}");
        QTest::keyClick(box, Qt::Key_Return);
    };
    KeyOn(1, kColReadSwitch, Qt::Key_H);
    EXPECT_EQ(runner_.title, "Send Command to Host Computer");
    const uint8_t expected[kReadSwitchTextSize] = {0x1b, 'P', '\r'};
    EXPECT_EQ(std::memcmp(record_.read_switch_text[0], expected, sizeof expected), 0);
    EXPECT_EQ(grid_.CellText(1, kColReadSwitch), "Cmd to Host: {Esc}P{C...");
    EXPECT_FALSE(dialogs_.OpenHostCommand(2));
}

TEST_F(ChannelDialogsTest, ReadSequenceFiltersTypingAndStoresOnOk) {
    SetFieldText(record_.read_switch_text[1], "ABCDEFGHIJKLMNOP");
    record_.read_led_flag = 1;
    runner_.script = [&](QDialog& dialog) {
        QLineEdit* box = Child<QLineEdit>(dialog, "readSequence");
        EXPECT_FALSE(Child<QCheckBox>(dialog, "channelLed")->isVisible());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "aAp pwpB");
        EXPECT_EQ(box->text(), "ApwB");
        EXPECT_EQ(box->cursorPosition(), 4);
        QTest::keyClick(box, Qt::Key_Return);
    };
    KeyOn(2, kColReadSwitch, Qt::Key_C);
    EXPECT_EQ(runner_.title, "Custom Read Sequence for Channel B");
    const uint8_t expected[kReadSwitchTextSize] = {'A', 'p', 'w', 'B'};
    EXPECT_EQ(std::memcmp(record_.read_switch_text[1], expected, sizeof expected), 0);
    EXPECT_EQ(record_.read_led_flag, 1);
    EXPECT_EQ(grid_.CellText(2, kColReadSwitch), "Custom: ApwB");
}

TEST_F(ChannelDialogsTest, ReadSequenceWithoutPauseClearsChannelALed) {
    record_.read_switch[0] = kReadCustom;
    SetFieldText(record_.read_switch_text[0], "ApB");
    record_.read_led_flag = 1;
    runner_.script = [&](QDialog& dialog) {
        QCheckBox* led = Child<QCheckBox>(dialog, "channelLed");
        EXPECT_TRUE(led->isVisible());
        EXPECT_TRUE(led->isChecked());
        QLineEdit* box = Child<QLineEdit>(dialog, "readSequence");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "AB");
        EXPECT_FALSE(led->isEnabled());
        Click(dialog, "okButton");
    };
    DoubleClickOn(1, kColReadSwitch);
    EXPECT_EQ(runner_.runs, 1);
    EXPECT_EQ(record_.read_led_flag, 0);
    EXPECT_EQ(FieldText(record_.read_switch_text[0]), "AB");
}

}  // namespace
