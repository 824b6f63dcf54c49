#include "grid/grid_colours.h"

namespace {

// The share of red in a read-only cell: 46 of 255 takes white to RGB(255, 209, 209).
constexpr int kTintShare = 46;
// The share of blue in the current cell's text: half, which takes black to RGB(0, 0, 128).
// Light text (a dark palette) takes less, or it would lose too much contrast with the cell.
constexpr int kBlueShare = 128;
constexpr int kBlueShareOnLightText = 80;
constexpr int kLightText = 128;  // lightness from which a text colour counts as light
constexpr int kFull = 255;

int Mix(int from, int to, int share) {
    return from + ((to - from) * share + (to >= from ? kFull / 2 : -kFull / 2)) / kFull;
}

QColor MixTowards(const QColor& from, const QColor& to, int share) {
    return QColor(Mix(from.red(), to.red(), share), Mix(from.green(), to.green(), share),
                  Mix(from.blue(), to.blue(), share));
}

}  // namespace

QColor ReadOnlyCellTint(const QPalette& palette) {
    return MixTowards(palette.color(QPalette::Base), QColor(kFull, 0, 0), kTintShare);
}

QColor CurrentCellColour(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const int share = text.lightness() >= kLightText ? kBlueShareOnLightText : kBlueShare;
    return MixTowards(text, QColor(0, 0, kFull), share);
}

QColor DifferenceMarkColour() {
    return QColor(230, 120, 0);
}
