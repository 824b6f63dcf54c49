/*
 * Checks that CQt_Prompts turns a MessagePrompt into a modal QMessageBox with the matching text,
 * icon, buttons and default button, and maps the pressed button back to a PromptAnswer.
 * ShowAndPress queues a zero-delay timer before making the blocking prompt call. The timer fires
 * inside the box's own event loop, copies what the box shows into a SeenBox, and clicks a button
 * to end the loop. Each test then compares the copied box and the returned answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/qt_prompts.h"

namespace {

// What the timer copied from the open box; the NoIcon and NoButton defaults remain if it never
// ran.
struct SeenBox {
    QString text;
    QString informative;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

// Looks at the message box once it is open, then presses `press` on it.
SeenBox ShowAndPress(const MessagePrompt& prompt, QMessageBox::StandardButton press,
                     PromptAnswer& answer, const std::string& details = "") {
    SeenBox seen;
    // A zero-delay shot runs only once an event loop spins, which first happens in the modal box's
    // loop. The by-reference capture of seen stays valid because ShowAndPress returns only after
    // the box closes.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.text = box->text();
        seen.informative = box->informativeText();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // defaultButton() yields a push button; standardButton maps it back to its enum value,
        // NoButton when there is no default.
        seen.default_button = box->standardButton(box->defaultButton());
        // Clicking closes the box, so the prompt call below returns with the answer for this
        // button.
        box->button(press)->click();
    });
    CQt_Prompts prompts;
    // An empty details string picks the plain prompt; any other text goes through the details
    // variant.
    answer = details.empty() ? prompts.ShowMessage(prompt)
                             : prompts.ShowMessageWithDetails(prompt, details);
    return seen;
}

TEST(QtPrompts, ShowsTextButtonsIconAndDefaultAndReturnsTheChoice) {
    // Starts at kOk, so the first check only passes if pressing No really changed it to kNo.
    PromptAnswer answer = PromptAnswer::kOk;
    const SeenBox save = ShowAndPress(
        {"Save?     ", PromptButtons::kYesNoCancel, PromptIcon::kQuestion, PromptAnswer::kCancel},
        QMessageBox::No, answer);
    // The trailing blanks survive, so the text is shown without trimming.
    EXPECT_EQ(save.text, "Save?     ");
    EXPECT_EQ(save.icon, QMessageBox::Question);
    EXPECT_EQ(save.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The prompt's fourth field, kCancel, becomes the box's default button.
    EXPECT_EQ(save.default_button, QMessageBox::Cancel);
    EXPECT_EQ(answer, PromptAnswer::kNo);

    const SeenBox failure =
        ShowAndPress({"Failed.", PromptButtons::kOk, PromptIcon::kExclamation, PromptAnswer::kOk},
                     QMessageBox::Ok, answer);
    // kExclamation is shown as Qt's Warning icon.
    EXPECT_EQ(failure.icon, QMessageBox::Warning);
    EXPECT_EQ(failure.informative, "");
    EXPECT_EQ(failure.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(answer, PromptAnswer::kOk);

    const SeenBox reset =
        ShowAndPress({"Reset?", PromptButtons::kYesNo, PromptIcon::kQuestion, PromptAnswer::kNo},
                     QMessageBox::Yes, answer);
    // The default stays No although Yes is pressed: it marks a button and does not decide the
    // answer.
    EXPECT_EQ(reset.default_button, QMessageBox::No);
    EXPECT_EQ(answer, PromptAnswer::kYes);
}

TEST(QtPrompts, DetailsStandUnderTheTextWhichStaysAsItIs) {
    PromptAnswer answer = PromptAnswer::kCancel;
    const SeenBox box = ShowAndPress(
        {"Cannot find.          ", PromptButtons::kOk, PromptIcon::kExclamation, PromptAnswer::kOk},
        QMessageBox::Ok, answer, "COM1 /dev/ttyS0: busy\nCOM2 /dev/ttyS1: no reply");
    EXPECT_EQ(box.text, "Cannot find.          ");
    // The details land in the informative text, newline included, while the main text above is
    // untouched.
    EXPECT_EQ(box.informative, "COM1 /dev/ttyS0: busy\nCOM2 /dev/ttyS1: no reply");
    EXPECT_EQ(answer, PromptAnswer::kOk);
}

}  // namespace
