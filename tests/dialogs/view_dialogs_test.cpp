/*
 * Runs the real view on a new document with scripted prompts and in-memory settings, and checks
 * which dialog each grid cell opens and what OK writes back. A CTitle_Runner set on the view runs
 * every dialog: it records the window title, lets an optional script act on the widgets and then
 * closes the dialog. The tests compare the list of titles in opening order and read the document
 * and grid afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "dialogs/dialog_widgets.h"
#include "grid/grid_layout.h"
#include "grid/kv_grid.h"
#include "setup/code_tables.h"
#include "setup/kv_interface_setup_doc.h"
#include "setup/settings_store.h"
#include "setup/text_field.h"
#include "support/scripted_prompts.h"
#include "view/kv_interface_setup_view.h"

namespace {

// Notes the title of every dialog and ends it with Cancel, or with OK after the script.
class CTitle_Runner : public CDialog_Runner {
public:
    std::vector<QString> titles;
    std::function<void(QDialog&)> script;

    // Showing the dialog first lets the script type into its widgets; a dialog the script has not
    // closed is rejected, so Run returns true only when the script accepted it.
    bool Run(QDialog& dialog) override {
        titles.push_back(dialog.windowTitle());
        dialog.show();
        if (script) {
            script(dialog);
        }
        if (dialog.isVisible()) {
            dialog.reject();
        }
        return dialog.result() == QDialog::Accepted;
    }
};

// Three rounds let events posted by a key or click, and any events those post in turn, be handled
// before the test checks the titles.
void ProcessPosted() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

class ViewDialogsTest : public ::testing::Test {
protected:
    // The view must be the active window for the key and mouse events sent to the grid to reach
    // it; the ASSERT stops the test otherwise.
    void SetUp() override {
        ASSERT_TRUE(doc_.OnNewDocument());
        view_.OnInitialUpdate();
        view_.SetDialogRunner(runner_);
        view_.show();
        view_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
    }

    void KeyOn(int row, int column, Qt::Key key) {
        CKv_Grid* grid = view_.Grid();
        grid->SetCurrentCell(row, column);
        grid->setFocus();
        QTest::keyClick(grid, key);
        ProcessPosted();
    }
    void DoubleClickOn(int row, int column) {
        CKv_Grid* grid = view_.Grid();
        // Rows here are 1-based while the model index is 0-based, hence row - 1; the click goes to
        // the centre of the cell on the viewport, which takes the grid's mouse input.
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, column)).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ProcessPosted();
    }

    // Members are built in declaration order, so the prompts and settings must come before the
    // document that is given them, and the document before the view.
    CScripted_Prompts prompts_;
    CMemory_Settings_Store settings_;
    CKv_Interface_SetupDoc doc_{prompts_, settings_};
    CKv_Interface_SetupView view_{doc_};
    CTitle_Runner runner_;
};

// C on row 2's output order and a double click on the same cell open the same dialog, and row 9's
// RS-232 cell opens the setup for channel 9.
TEST_F(ViewDialogsTest, EachDialogOpensFromItsCell) {
    KeyOn(2, kColOutputOrder, Qt::Key_C);
    KeyOn(3, kColReadSwitch, Qt::Key_C);
    KeyOn(1, kColReadSwitch, Qt::Key_H);
    DoubleClickOn(9, kColRs232);
    DoubleClickOn(2, kColOutputOrder);
    EXPECT_EQ(
        runner_.titles,
        (std::vector<QString>{"Custom Output Order for Channel 2",
                              "Custom Read Sequence for Channel C", "Send Command to Host Computer",
                              "RS-232 Setup for Channel 9", "Custom Output Order for Channel 2"}));
}

TEST_F(ViewDialogsTest, Rs232OnlyWhereTheModelHasASlot) {
    doc_.params.gage_type[4] = kGageRs232;
    view_.SwitchModel(kModelKv4);
    view_.Grid()->RefreshAllRows();
    // On the Kv4 row 9 shows channel 5, so its dialog has the same title as the Kv8's row 5; two
    // titles in all show that each click opened exactly one dialog.
    DoubleClickOn(9, kColRs232);
    EXPECT_EQ(runner_.titles, std::vector<QString>{"RS-232 Setup for Channel 5"});
    view_.SwitchModel(kModelKv8);
    view_.Grid()->RefreshAllRows();
    DoubleClickOn(5, kColRs232);
    EXPECT_EQ(runner_.titles.back(), "RS-232 Setup for Channel 5");
    EXPECT_EQ(runner_.titles.size(), 2u);
}

TEST_F(ViewDialogsTest, OkWritesTheDocumentAndRefreshesTheRow) {
    // Enter in the box accepts the dialog, so the runner returns true and the view stores "{esc}P"
    // as bytes and refreshes row 1's cell with the canonical text.
    runner_.script = [](QDialog& dialog) {
        QLineEdit* box = dialog.findChild<QLineEdit*>("hostCommand");
        ASSERT_NE(box, nullptr);
        box->setText("");
        QTest::keyClicks(box, "{esc}P");
        QTest::keyClick(box, Qt::Key_Enter);
    };
    KeyOn(1, kColReadSwitch, Qt::Key_H);
    EXPECT_EQ(FieldText(doc_.params.read_switch_text[0]), "\x1bP");
    EXPECT_EQ(view_.Grid()->CellText(1, kColReadSwitch), "Cmd to Host: {Esc}P");
}

}  // namespace
