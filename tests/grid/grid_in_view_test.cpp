/*
 * Exercises the setup grid end to end inside the setup view. The fixture builds a new document
 * with scripted prompts and in-memory settings, then shows and initializes the view, and waits
 * until its window is active so key clicks reach the grid. Each test drives the grid with real key
 * events. It then checks the document's record, the cell texts and column widths, and the
 * instructions box. After an edit ends, posted events are pumped so the row refresh sent through
 * the view has landed before anything is checked.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "grid/grid_layout.h"
#include "grid/kv_grid.h"
#include "setup/code_tables.h"
#include "setup/kv_interface_setup_doc.h"
#include "setup/text_field.h"
#include "support/scripted_prompts.h"
#include "view/kv_interface_setup_view.h"

namespace {

// The grid inside the main form: its notices come back as row refreshes, every command takes
// its pending edit first, and the starting channel and the record reach its cells.
class GridInViewTest : public ::testing::Test {
protected:
    // The document is reset before the view is shown and initialized, so the view starts from a
    // fresh record; the asserted wait stops a test here rather than letting it send keys to an
    // inactive window.
    void SetUp() override {
        doc_.OnNewDocument();
        view_.show();
        view_.OnInitialUpdate();
        view_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
    }

    // Several passes, so events posted while earlier ones were being handled are delivered too.
    static void ProcessPosted() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    CKv_Grid& Grid() { return *view_.Grid(); }
    PARAM_KV& Record() { return doc_.params; }
    // The first character goes to the grid and opens the cell editor; the rest are typed into that
    // editor, which is left open. The text must hold at least one character.
    void TypeLabel(int row, const char* text) {
        Grid().SetCurrentCell(row, kColChanLabel);
        QTest::keyClick(&Grid(), text[0]);
        QLineEdit* editor = Grid().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text + 1);
    }

    CScripted_Prompts prompts_;
    CMemory_Settings_Store settings_;
    CKv_Interface_SetupDoc doc_{prompts_, settings_};
    CKv_Interface_SetupView view_{doc_};
};

// Setting output order 4 on row 2 first makes the label part of the sample, which is why the value
// is followed by the label.
TEST_F(GridInViewTest, AnEndedLabelEditRefreshesTheRowThroughTheView) {
    Grid().SetCurrentCell(2, kColOutputOrder);
    QTest::keyClick(&Grid(), Qt::Key_4);
    TypeLabel(2, "Bore diam");
    QTest::keyClick(Grid().findChild<QLineEdit*>(), Qt::Key_Return);
    ProcessPosted();
    // Row 2 is stored at index 1 of the record's per-channel arrays.
    EXPECT_EQ(FieldText(Record().chan_label[1]), "Bore diam");
    EXPECT_EQ(Grid().CellText(2, kColSample), "\"    3.5795,Bore diam\"");
    // The sample column must have widened to fit the new, longer text.
    const int needed = QFontMetrics(Grid().font()).horizontalAdvance("\"    3.5795,Bore diam\"");
    EXPECT_GE(Grid().columnWidth(kColSample), needed);
}

// Changing the host baud list while the label editor is still open must commit the label before
// the baud is stored.
TEST_F(GridInViewTest, CommandsTakeThePendingLabelEditFirst) {
    TypeLabel(3, "Gap");
    ASSERT_TRUE(Grid().IsEditing());
    view_.HostBaudList()->setCurrentIndex(view_.HostBaudList()->findText("19.2K"));
    EXPECT_EQ(FieldText(Record().chan_label[2]), "Gap");
    EXPECT_FALSE(Grid().IsEditing());
    // The list entry "19.2K" is stored as baud code 7.
    EXPECT_EQ(Record().host_baud_code, 7);
}

// Row 5 is set to an RS-232 gage with the Mux10 format, so the RS-232 cell's instructions name the
// two serial channels.
TEST_F(GridInViewTest, StartingChannelReachesLabelsSamplesAndInstructions) {
    Record().gage_type[4] = kGageRs232;
    Record().meas_format[4] = kFormatMux10;
    view_.ShowRecord();
    Grid().SetCurrentCell(5, kColRs232);
    EXPECT_TRUE(view_.InstructionsBox()->text().contains("channels E  (05) & F  (06),"));
    view_.StartChannelList()->setCurrentIndex(2);  // "C   (03)"
    // Picking list index 2 makes channel 3 the start, so row 1 shows channel C and row 5 shows
    // channel 7 in its sample; the instructions move from E and F to G and H.
    EXPECT_EQ(Record().start_channel, 3);
    EXPECT_EQ(Grid().CellText(1, kColChannel), "C  (03)");
    EXPECT_EQ(Grid().CellText(5, kColSample), "\"07A+003.5795\"");
    EXPECT_TRUE(view_.InstructionsBox()->text().contains("channels G  (07) & H  (08),"))
        << view_.InstructionsBox()->text().toStdString();
}

// The read switch text of row 1 is too long for the cell, so the cell shows a shortened form
// ending in "..."; the column must still be wide enough for that text.
TEST_F(GridInViewTest, ShowingARecordFitsTheColumnsToIt) {
    Record().read_switch[0] = kReadCmdToHost;
    SetFieldText(Record().read_switch_text[0], "\x1b\x1b\x1b\x1b");
    view_.ShowRecord();
    const QString text = Grid().CellText(1, kColReadSwitch);
    EXPECT_EQ(text, "Cmd to Host: {Esc}{Es...");
    EXPECT_GE(Grid().columnWidth(kColReadSwitch),
              QFontMetrics(Grid().font()).horizontalAdvance(text));
}

}  // namespace
