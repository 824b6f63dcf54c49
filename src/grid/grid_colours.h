#pragma once

#include <QColor>
#include <QPalette>

// The grid's colours, taken from the palette so that they read in light and dark themes alike.
// On the classic light palette (white cells, black text) they are the light red RGB(255, 209,
// 209) of cells that cannot be modified and the dark blue RGB(0, 0, 128) of the current cell.

// Background of a cell that cannot be modified: the cell background tinted towards red.
QColor ReadOnlyCellTint(const QPalette& palette);
// Text and frame of the current cell: the text colour towards blue, halfway for dark text.
QColor CurrentCellColour(const QPalette& palette);
// Frame of a cell that differs from a compared setup: orange, clear on light and dark cells.
QColor DifferenceMarkColour();
