#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// Forms are laid out in dialog units, as their resources give them: a horizontal unit is a
// quarter of the dialog font's average character width, a vertical unit an eighth of its
// height, so a form keeps its proportions at any font size or screen resolution.
class CDialog_Units {
public:
    // Base units from the font: the average width of the 52 letters, rounded, and the height.
    explicit CDialog_Units(const QFont& font);
    CDialog_Units(int base_width, int base_height) : base_x_(base_width), base_y_(base_height) {}

    int X(int units) const { return Scale(units, base_x_, 4); }
    int Y(int units) const { return Scale(units, base_y_, 8); }
    QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(width), Y(height)};
    }
    int BaseWidth() const { return base_x_; }
    int BaseHeight() const { return base_y_; }

private:
    // Rounded, as the platform this layout comes from scales dialog units.
    static int Scale(int units, int base, int divisor) {
        return (units * base + divisor / 2) / divisor;
    }

    int base_x_;
    int base_y_;
};

// The font of the forms and dialogs: "MS Shell Dlg" 8 points, or its nearest stand-in.
QFont DialogFont();

// Puts a dialog centred across its screen with its top at a quarter of the free height.
void PlaceDialogOnScreen(QWidget* dialog);
