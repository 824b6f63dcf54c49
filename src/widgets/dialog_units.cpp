#include "widgets/dialog_units.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "widgets/installed_family.h"
#include "widgets/window_placement.h"

namespace {

constexpr int kDialogFontPoints = 8;
const char* const kAverageWidthSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAverageWidthLetters = 52;

}  // namespace

CDialog_Units::CDialog_Units(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QString::fromLatin1(kAverageWidthSample));
    base_x_ = (letters + kAverageWidthLetters / 2) / kAverageWidthLetters;
    base_y_ = metrics.height();
}

QFont DialogFont() {
    // The first family that is installed: a metric-compatible stand-in where the original is
    // missing, rather than whatever the font matcher would substitute for its name.
    static const QString family =
        FirstInstalledFamily({"MS Shell Dlg 2", "MS Shell Dlg", "Tahoma", "Microsoft Sans Serif",
                              "Liberation Sans", "Arial"});
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPointSize(kDialogFontPoints);
    return font;
}

void PlaceDialogOnScreen(QWidget* dialog) {
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    // Once shown the window has its final size, which a wrapped text may keep narrower than its
    // size hint; before that the hint is the best guess.
    const QSize size = dialog->isVisible()
                           ? dialog->frameGeometry().size()
                           : dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
    const PixelRect placed =
        PlaceDialog({area.x(), area.y(), area.width(), area.height()}, size.width(), size.height());
    dialog->move(placed.x, placed.y);
}
