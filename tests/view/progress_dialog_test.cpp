#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "view/progress_bar.h"
#include "view/progress_dialog_cancel.h"

namespace {

QImage Render(CProgressBar& bar) {
    bar.resize(240, 20);
    return bar.grab().toImage();
}

// A pixel inside the frame, away from the centred text.
QColor LeftEdge(const QImage& image) {
    return image.pixelColor(3, image.height() / 2);
}
QColor RightEdge(const QImage& image) {
    return image.pixelColor(image.width() - 4, image.height() / 2);
}

TEST(ProgressBar, FillsFromTheLeftWithTheTextInvertedOverTheFill) {
    CProgressBar bar;
    bar.Attach(100);
    QImage image = Render(bar);
    EXPECT_EQ(bar.Text(), "  0%");
    EXPECT_EQ(LeftEdge(image), QColor(Qt::white));
    EXPECT_EQ(RightEdge(image), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));  // the frame

    bar.SetPosition(50);
    image = Render(bar);
    EXPECT_EQ(bar.Text(), " 50%");
    EXPECT_EQ(LeftEdge(image), QColor(0, 0, 255));
    EXPECT_EQ(RightEdge(image), QColor(Qt::white));
    // The text crosses the edge of the fill: white ink on the left half, blue on the right.
    bool white_on_blue = false;
    bool blue_on_white = false;
    for (int x = 1; x < image.width() - 1; ++x) {
        for (int y = 1; y < image.height() - 1; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            const bool done_part = x <= image.width() / 2;
            white_on_blue = white_on_blue || (done_part && pixel == QColor(Qt::white));
            blue_on_white = blue_on_white || (!done_part && pixel == QColor(0, 0, 255));
        }
    }
    EXPECT_TRUE(white_on_blue);
    EXPECT_TRUE(blue_on_white);

    bar.SetPosition(150);
    image = Render(bar);
    EXPECT_EQ(bar.Position(), 100u);
    EXPECT_EQ(bar.Text(), "100%");
    EXPECT_EQ(RightEdge(image), QColor(0, 0, 255));

    bar.SetRange(0);
    EXPECT_EQ(bar.Range(), 100u);
}

TEST(ProgressDialogCancel, ShowsRoundedPercentagesAndRepaintsOnlyOnChange) {
    bool cancel = false;
    CProgressDialog_Cancel dialog(nullptr, cancel);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Kv Interface Setup");
    EXPECT_EQ(dialog.CancelButton()->text(), "&Cancel");
    struct Step {
        int done, total;
        unsigned position;
    };
    for (const Step& step : {Step{1, 3, 33}, Step{2, 3, 67}, Step{3, 3, 100}, Step{0, 0, 100},
                             Step{5, 20, 25}, Step{0, 20, 0}}) {
        dialog.SetProgress(step.done, step.total);
        EXPECT_EQ(dialog.Bar()->Position(), step.position) << step.done << "/" << step.total;
    }
    dialog.SetProgress(1, 3);
    const int paints = dialog.Bar()->PaintCount();
    dialog.SetProgress(1, 3);
    dialog.SetProgress(10, 30);
    EXPECT_EQ(dialog.Bar()->PaintCount(), paints);
    dialog.SetProgress(2, 3);
    EXPECT_GT(dialog.Bar()->PaintCount(), paints);
}

TEST(ProgressDialogCancel, DisablesItsOwnerAndCancelSetsTheFlag) {
    QMainWindow owner;
    owner.show();
    bool cancel = false;
    auto dialog = std::make_unique<CProgressDialog_Cancel>(&owner, cancel);
    dialog->show();
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    QTest::keyClick(dialog.get(), Qt::Key_Return);  // Enter does not cancel
    EXPECT_FALSE(cancel);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(owner.isEnabled());
    dialog->CloseDialog();  // twice: nothing happens
    dialog.reset();
    EXPECT_TRUE(owner.isEnabled());

    cancel = false;
    CProgressDialog_Cancel escaped(&owner, cancel);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
