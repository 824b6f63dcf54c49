/*
 * Drives a CKv_Grid bound to a PARAM_KV record through keys, mouse clicks and direct calls. It
 * checks the cell text, the record's bytes, the instructions box and the notices the grid posts.
 * Grid rows are numbered from 1 while Qt model indices start at 0, so grid row n is model row n -
 * 1, and column 0 holds row labels. Notices are posted rather than sent, so a test must run the
 * event loop before counting them. Style tests restore the application style afterwards, so later
 * tests run under the one they started with.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "grid/grid_colours.h"
#include "grid/grid_layout.h"
#include "grid/kv_grid.h"
#include "grid_test_records.h"
#include "setup/code_tables.h"

namespace {

// Runs three passes of the event loop so that notices the grid has posted reach a QSignalSpy
// before the test counts them; DoubleClickAndKeyPostTheirNotices sees 0 notices before this call
// and 1 after it.
void ProcessPosted() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// Each test gets a default Kv8 record, a grid bound to it and a shown, active window; key clicks
// go through the active window to reach the grid.
class KvGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        record_ = DefaultRecord(kModelKv8);
        // The model callback captures this, so a test that assigns model_ and then calls
        // ApplyModel has the grid read the new value.
        grid_.InitGrid(&record_, [this] { return model_; });
        grid_.SetInstructionsBox(&box_);
        // Filling the cells comes after binding the record. A test that edits record_ directly
        // must call RefreshRow or RefreshAllRows itself before the cells show the change.
        grid_.ApplyModel(model_);
        grid_.RefreshAllRows();
        grid_.resize(900, 320);
        grid_.show();
        grid_.activateWindow();
        grid_.setFocus();
        // A fatal assertion in SetUp keeps the test body from running when the window never
        // becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid_));
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&grid_, key, modifiers);
    }
    // Takes a 1-based grid row.
    QString Cell(int row, int column) const { return grid_.CellText(row, column); }
    QPoint CellCenter(int row, int column) {
        // visualRect takes a 0-based model index, hence row - 1; the centre is in viewport
        // coordinates, which is what mouseDClick on the viewport expects.
        return grid_.visualRect(grid_.model()->index(row - 1, column)).center();
    }
    // The in-place editor is a QLineEdit child of the grid; findChild gives nullptr when there is
    // none.
    QLineEdit* Editor() { return grid_.findChild<QLineEdit*>(); }

    // Declared before grid_, so it is destroyed after the grid that holds its address; the same
    // holds for box_.
    PARAM_KV record_{};
    // Read by the grid through the callback given to InitGrid.
    int model_ = kModelKv8;
    QLabel box_;
    CKv_Grid grid_;
};

TEST_F(KvGridTest, AKeyChangesTheCellTheRecordAndTheSample) {
    grid_.SetCurrentCell(1, kColMeasFormat);
    // L stores kFormatLeft, and the sample becomes the bare measurement between quote marks.
    Key(Qt::Key_L);
    EXPECT_EQ(record_.meas_format[0], kFormatLeft);
    EXPECT_EQ(Cell(1, kColMeasFormat), "Left");
    EXPECT_EQ(Cell(1, kColSample), "\"3.5795\"");

    grid_.SetCurrentCell(1, kColOutputOrder);
    // Keypad 3 chooses label before measurement. The label column then shows the default text
    // Label and the sample gains it, so the sample column must widen to at least its header's size
    // hint.
    Key(Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(Cell(1, kColChanLabel), "Label");
    EXPECT_EQ(Cell(1, kColSample), "\"Label,3.5795\"");
    EXPECT_GE(grid_.columnWidth(kColSample), grid_.horizontalHeader()->sectionSizeHint(kColSample));

    grid_.SetCurrentCell(1, kColEopChar);
    // Delete sets the end-of-packet code to 0, which the cell shows as empty.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Cell(1, kColEopChar), "");
    EXPECT_EQ(record_.eop_code[0], 0);
}

TEST_F(KvGridTest, AReadOnlyCellIgnoresItsKey) {
    // Row 9's Read Switch is read-only: neither a code key nor Delete may change a single byte of
    // the record, which memcmp checks against a copy.
    grid_.SetCurrentCell(9, kColReadSwitch);
    ASSERT_TRUE(grid_.IsCellReadOnly(9, kColReadSwitch));
    const PARAM_KV before = record_;
    Key(Qt::Key_1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(std::memcmp(&record_, &before, sizeof record_), 0);

    grid_.SetCurrentCell(2, kColGageType);
    // Disabling row 2 makes its other cells read-only, so T is ignored and the code stays 1, shown
    // as CR.
    Key(Qt::Key_D);
    EXPECT_EQ(Cell(2, kColGageType), "Disabled");
    EXPECT_TRUE(grid_.IsCellReadOnly(2, kColEopChar));
    grid_.SetCurrentCell(2, kColEopChar);
    Key(Qt::Key_T);
    EXPECT_EQ(Cell(2, kColEopChar), "CR");
    EXPECT_EQ(record_.eop_code[1], 1);
}

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each sRGB channel is scaled to 0..1, linearised, then weighted. Worked
    // example: white gives 1 and black gives 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21,
    // while two equal colours give 1.
    auto luminance = [](const QColor& colour) {
        auto channel = [](double value) {
            value /= 255.0;
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
               0.0722 * channel(colour.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
    // Roles not set here keep the default QPalette colours.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return dark;
}

TEST(GridColours, ClassicOnALightPaletteAndDerivedFromADarkOne) {
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    // On a light palette the exact classic colours are expected. On the dark palette only
    // thresholds are checked: the tint must stay red, and contrast must reach 4.5 against text or
    // base and 3.0 between the current-cell colour and the tint.
    EXPECT_EQ(ReadOnlyCellTint(light), QColor(255, 209, 209));
    EXPECT_EQ(CurrentCellColour(light), QColor(0, 0, 128));
    const QPalette dark = DarkPalette();
    const QColor tint = ReadOnlyCellTint(dark);
    EXPECT_GT(tint.red(), tint.green());  // still a red
    EXPECT_GE(Contrast(tint, dark.color(QPalette::Text)), 4.5);
    EXPECT_GE(Contrast(CurrentCellColour(dark), dark.color(QPalette::Base)), 4.5);
    EXPECT_GE(Contrast(CurrentCellColour(dark), tint), 3.0);
}

TEST_F(KvGridTest, CellsReadOnADarkPalette) {
    // A Chain row: its parameters and most settings cannot be modified.
    record_.gage_type[4] = kGageChain;
    // Redraws row 5 from its changed gage type.
    grid_.RefreshAllRows();
    // QWidget::setStyle does not take ownership, so the unique_ptr keeps the style alive, and
    // setStyle(nullptr) at the end detaches it before it is deleted.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    grid_.setStyle(fusion.get());
    grid_.setPalette(DarkPalette());
    // Row 1 becomes current, so the sampled rows are drawn without the current-cell colour.
    grid_.SetCurrentCell(1, kColGageType);
    const QImage shown = grid_.viewport()->grab().toImage();
    const QColor text = DarkPalette().color(QPalette::Text);
    auto background = [&](int row, int column) {
        const QRect cell = grid_.visualRect(grid_.model()->index(row - 1, column));
        // Sampling 3 pixels in from the top-left corner keeps clear of grid lines and borders.
        return shown.pixelColor(cell.topLeft() + QPoint(3, 3));
    };
    // clang-format off
    struct Case { const char* name; int row, column; bool read_only; };
    const Case cases[] = {
        {"writable",         2, kColGageType,   false},
        {"chain parameters", 5, kColRs232,      true},
        {"chain format",     5, kColMeasFormat, true},
        {"sample",           3, kColSample,     true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark does not depend on how the cell is drawn.
        EXPECT_EQ(grid_.IsCellReadOnly(c.row, c.column), c.read_only);
        // Every case, writable or read-only, must keep its text readable at 4.5:1.
        EXPECT_GE(Contrast(background(c.row, c.column), text), 4.5);
    }
    // Writable and read-only backgrounds must still differ from each other.
    EXPECT_NE(background(2, kColGageType), background(5, kColRs232));
    grid_.setStyle(nullptr);
}

TEST_F(KvGridTest, KeysNoColumnTakesChangeNothingAndDoNotMove) {
    // Sets row 1 to command-to-host with its flag on and refreshes it; the copy taken next catches
    // any later change.
    record_.cmd_to_host_flag = 1;
    record_.read_switch[0] = kReadCmdToHost;
    grid_.RefreshRow(record_, 1, kRefreshPlain);
    const PARAM_KV before = record_;
    grid_.SetCurrentCell(1, kColEopChar);
    // From the end-of-packet cell, Right, Right reaches Read Switch, and Down then Up leaves the
    // cell and returns to it; arrow keys must move without touching the record.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
        Key(key);  // through row 1's Read Switch cell
    }
    EXPECT_EQ(grid_.currentColumn(), kColReadSwitch);
    grid_.SetCurrentCell(2, kColGageType);
    Key(Qt::Key_R);  // not offered on row 2, and no search for a cell starting with "R"
    Key(Qt::Key_S);
    // Neither key moved the cell, so Qt's keyboard search for a matching item is not acting here.
    EXPECT_EQ(grid_.CurrentGridRow(), 2);
    EXPECT_EQ(grid_.currentColumn(), kColGageType);
    EXPECT_EQ(std::memcmp(&record_, &before, sizeof record_), 0);
}

TEST_F(KvGridTest, HomeAndEndMoveWithinTheRow) {
    grid_.SetCurrentCell(3, kColChanId);
    // Home goes to the first data column, kColGageType, and keeps the row; currentRow is 0-based,
    // hence + 1.
    Key(Qt::Key_Home);
    EXPECT_EQ(grid_.currentRow() + 1, 3);
    EXPECT_EQ(grid_.currentColumn(), kColGageType);
    Key(Qt::Key_Left);  // column 0 holds the row labels and never becomes current
    EXPECT_EQ(grid_.currentColumn(), kColGageType);
    // End goes to the last column, kColSample.
    Key(Qt::Key_End);
    EXPECT_EQ(grid_.currentRow() + 1, 3);
    EXPECT_EQ(grid_.currentColumn(), kColSample);
}

TEST_F(KvGridTest, LabelEditorTakesTenCharactersAndEscRestores) {
    grid_.SetCurrentCell(2, kColChanLabel);
    QSignalSpy notices(&grid_, &CKv_Grid::NoticePosted);
    // A printable key on a writable label cell opens the editor seeded with that key.
    QTest::keyClick(&grid_, 'A');
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // K, L and M are dropped by the 10-character cap.
    QTest::keyClicks(editor, "BCDEFGHIJKLM");
    EXPECT_EQ(editor->text(), "ABCDEFGHIJ");
    QTest::keyClick(editor, Qt::Key_Return);
    // The notice is posted, so events are processed before the spy is read; the notice names the
    // row, and its value holds the edited column.
    ProcessPosted();
    EXPECT_EQ(FieldText(record_.chan_label[1]), "ABCDEFGHIJ");
    ASSERT_EQ(notices.count(), 1);
    const auto notice = notices.at(0).at(0).value<GridNotice>();
    EXPECT_EQ(notice.kind, GridNoticeKind::kRefreshRow);
    EXPECT_EQ(notice.row, 2);
    EXPECT_EQ(notice.value, kColChanLabel);

    // F2 reopens the editor; Escape must restore the cell, leave the stored record as it was and
    // post no notice.
    Key(Qt::Key_F2);
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "XY");
    QTest::keyClick(editor, Qt::Key_Escape);
    ProcessPosted();
    EXPECT_EQ(Cell(2, kColChanLabel), "ABCDEFGHIJ");
    EXPECT_EQ(FieldText(record_.chan_label[1]), "ABCDEFGHIJ");
    EXPECT_EQ(notices.count(), 1);

    // A read-only label never opens its editor.
    record_.meas_format[3] = kFormatMux10;
    // Setting row 4 to the MUX10 format makes its label cell read-only and empty.
    grid_.RefreshRow(record_, 4, kRefreshPlain);
    grid_.SetCurrentCell(4, kColChanLabel);
    Key(Qt::Key_Q);
    EXPECT_FALSE(grid_.IsEditing());
    EXPECT_EQ(Cell(4, kColChanLabel), "");
}

TEST_F(KvGridTest, CommitPendingEditStoresTheOpenLabel) {
    grid_.SetCurrentCell(1, kColChanLabel);
    QTest::keyClick(&grid_, 'Z');
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), "ed");
    // Stores the editor's text, the "Z" that opened it plus "ed", without pressing Return, and
    // closes the editor.
    grid_.CommitPendingEdit();
    EXPECT_EQ(FieldText(record_.chan_label[0]), "Zed");
    EXPECT_FALSE(grid_.IsEditing());
}

TEST_F(KvGridTest, DoubleClickAndKeyPostTheirNotices) {
    record_.output_order[1] = kOrderCustom;
    // A custom order makes double-clicking the Output Order cell ask for the custom order dialog.
    grid_.RefreshRow(record_, 2, kRefreshPlain);
    QSignalSpy notices(&grid_, &CKv_Grid::NoticePosted);
    QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier,
                       CellCenter(2, kColOutputOrder));
    EXPECT_EQ(notices.count(), 0);  // posted, not sent
    ProcessPosted();
    ASSERT_EQ(notices.count(), 1);
    auto notice = notices.at(0).at(0).value<GridNotice>();
    EXPECT_EQ(notice.kind, GridNoticeKind::kCustomOrder);
    EXPECT_EQ(notice.row, 2);

    // Row 9 of a default Kv8 record is an RS-232 channel, so the notice carries its gage type in
    // value.
    QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(9, kColRs232));
    ProcessPosted();
    ASSERT_EQ(notices.count(), 2);
    notice = notices.at(1).at(0).value<GridNotice>();
    EXPECT_EQ(notice.kind, GridNoticeKind::kRs232Setup);
    EXPECT_EQ(notice.value, kGageRs232);

    grid_.SetCurrentCell(1, kColReadSwitch);
    // H sets the command-to-host flag at once, but its notice is posted like the others and
    // arrives only after events are processed.
    Key(Qt::Key_H);
    EXPECT_EQ(notices.count(), 2);
    ProcessPosted();
    ASSERT_EQ(notices.count(), 3);
    EXPECT_EQ(notices.at(2).at(0).value<GridNotice>().kind, GridNoticeKind::kCmdToHost);
    EXPECT_EQ(record_.cmd_to_host_flag, 1);
}

TEST_F(KvGridTest, SwitchingToKv4HidesRowsFiveToEight) {
    // The current cell starts on row 6, one of the rows about to be hidden.
    grid_.SetCurrentCell(6, kColMeasFormat);
    model_ = kModelKv4;
    grid_.ApplyModel(model_);
    for (int row = 5; row <= 8; ++row) {
        EXPECT_TRUE(grid_.isRowHidden(row - 1)) << row;
    }
    // With rows 5 to 8 hidden, the current cell moves to row 9 and keeps its column.
    EXPECT_EQ(grid_.currentRow() + 1, 9);
    EXPECT_EQ(grid_.currentColumn(), kColMeasFormat);
    // Row 9's label follows the model: E (05) on Kv4 and I (09) on Kv8.
    EXPECT_EQ(Cell(9, kColChannel), "E  (05)  (Exp Port)");
    grid_.SetCurrentCell(9, kColReadSwitch);
    EXPECT_TRUE(
        box_.text().endsWith("The last channel on the Kv4 Interface does not have a read "
                             "switch associated with the channel."));
    // Up skips the hidden rows, going from row 9 to row 4.
    Key(Qt::Key_Up);
    EXPECT_EQ(grid_.currentRow() + 1, 4);

    model_ = kModelKv8;
    grid_.ApplyModel(model_);
    EXPECT_FALSE(grid_.isRowHidden(5));
    EXPECT_EQ(Cell(9, kColChannel), "I  (09)  (Exp Port)");
    grid_.SetCurrentCell(9, kColReadSwitch);
    model_ = kModelKv4;
    grid_.ApplyModel(model_);  // the cell stays, its text follows the model
    EXPECT_TRUE(box_.text().contains("Kv4 Interface")) << box_.text().toStdString();
}

TEST_F(KvGridTest, InstructionsFollowTheCurrentCell) {
    grid_.SetCurrentCell(1, kColMeasFormat);
    EXPECT_TRUE(box_.text().startsWith("Measurement format to be used"));
    box_.setText("untouched");
    grid_.SetCurrentCell(2, kColMeasFormat);  // same text: the box is left alone
    EXPECT_EQ(box_.text(), "untouched");
    record_.gage_type[4] = kGageRs232;
    grid_.RefreshRow(record_, 5, kRefreshPlain);
    grid_.SetCurrentCell(5, kColRs232);
    // Two channel names are joined by a single ampersand, each with two spaces before its number.
    EXPECT_TRUE(box_.text().contains("To connect a serial device to channels E  (05) & F  (06), "))
        << box_.text().toStdString();
}

TEST_F(KvGridTest, ColumnsKeepAMinimumWidthAndCopyIsRefused) {
    // The floor is four average character widths, so a requested width of 1 is raised to it.
    const int cw = QFontMetrics(grid_.font()).averageCharWidth();
    grid_.setColumnWidth(kColEopChar, 1);
    EXPECT_GE(grid_.columnWidth(kColEopChar), 4 * cw);
    grid_.AutosizeColumns();
    EXPECT_GE(grid_.columnWidth(kColSample), grid_.horizontalHeader()->sectionSizeHint(kColSample));
    grid_.SetCurrentCell(1, kColGageType);
    // Ctrl+C must not be taken as the code C, so the cell keeps its default text.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, kColGageType), "Mitutoyo");
}

// Windows' style cuts a header's text off at the edges of its label area; Fusion's draws it
// whole within the header.
struct HeaderStyleCase {
    // Style name passed to QStyleFactory.
    const char* style;
    // When true, the room for the text is the height of the SE_HeaderLabel rectangle rather than
    // the whole header's height.
    bool cuts_labels;
};

class GridHeaderStyleTest : public ::testing::TestWithParam<HeaderStyleCase> {};

TEST_P(GridHeaderStyleTest, TheTwoLineHeadersFitWhereTheStyleDrawsThem) {
    // Saved by name, so the style can be recreated and restored when the test ends.
    const QString previous_name = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(GetParam().style)));
    PARAM_KV record = DefaultRecord(kModelKv8);
    {
        // The grid lives only in this block, so it is destroyed before the application style is
        // changed back.
        CKv_Grid grid;
        grid.InitGrid(&record, [] { return kModelKv8; });
        QHeaderView* header = grid.horizontalHeader();
        QStyleOptionHeader option;
        option.initFrom(header);
        // An 80-pixel-wide section is enough to ask the style for its label rectangle; only the
        // height of that rectangle is used.
        option.rect = QRect(0, 0, 80, header->height());
        const int room =
            GetParam().cuts_labels
                ? header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).height()
                : header->height();
        const QString text = QString::fromUtf8(ColumnHeader(kColGageType));
        // size with flags 0 measures every line of the header text, so a two-line header needs
        // room for both lines.
        EXPECT_GE(room, QFontMetrics(header->font()).size(0, text).height())
            << "header height " << header->height();
    }
    QApplication::setStyle(QStyleFactory::create(previous_name));
}

// The grid remembers the sizes of the texts it has measured: a font or style of its own must
// not leave it fitting the columns to the old sizes.
TEST(GridTextSizes, AGridMeasuredBeforeFitsLikeAFreshOneOnceItsFontOrStyleChanges) {
    PARAM_KV record = DefaultRecord(kModelKv8);
    // Another style than the application's, whose margins differ from it.
    const bool fusion =
        QApplication::style()->name().compare(QStringLiteral("Fusion"), Qt::CaseInsensitive) == 0;
    const std::unique_ptr<QStyle> other(
        QStyleFactory::create(fusion ? QStringLiteral("Windows") : QStringLiteral("Fusion")));
    // Each change is applied once to a grid that has already measured, and once to a fresh grid
    // before it measures anything.
    const std::function<void(CKv_Grid&)> changes[] = {
        [](CKv_Grid& grid) { grid.setFont(QFont(grid.font().family(), 15)); },
        [&](CKv_Grid& grid) {
            grid.setStyle(other.get());
            grid.horizontalHeader()->setStyle(other.get());
        },
    };
    auto widths = [](const CKv_Grid& grid) {
        std::vector<int> columns;  // the row labels' column may keep an earlier width
        for (int column = kColGageType; column <= kGridColumns; ++column) {
            columns.push_back(grid.columnWidth(column));
        }
        return columns;
    };
    for (const auto& change : changes) {
        CKv_Grid measured;
        measured.InitGrid(&record, [] { return kModelKv8; });
        measured.RefreshAllRows();
        measured.AutosizeColumns();
        const std::vector<int> before = widths(measured);
        change(measured);
        // After the change, AutosizeColumns must measure again instead of reusing stored sizes.
        measured.AutosizeColumns();

        CKv_Grid fresh;
        // The fresh grid gets the change before InitGrid, so it has never measured under the old
        // font or style.
        change(fresh);
        fresh.InitGrid(&record, [] { return kModelKv8; });
        fresh.RefreshAllRows();
        fresh.AutosizeColumns();
        EXPECT_EQ(widths(measured), widths(fresh));
        // The widths must also differ from before, which shows the change had an effect to detect.
        EXPECT_NE(widths(measured), before);
    }
}

// Each instance is named after its style.
INSTANTIATE_TEST_SUITE_P(Styles, GridHeaderStyleTest,
                         ::testing::Values(HeaderStyleCase{"Fusion", false},
                                           HeaderStyleCase{"Windows", true}),
                         [](const auto& row) { return std::string(row.param.style); });

}  // namespace
