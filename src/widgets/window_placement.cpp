#include "widgets/window_placement.h"

#include <algorithm>

PixelRect PlaceMainWindow(const PixelRect& work_area, int screen_height, int window_width,
                          int window_height, int scroll_bar_width) {
    PixelRect placed{0, 0, window_width, window_height};
    placed.x = std::max(0, (work_area.width - window_width) / 2);
    placed.y = std::max(0, (work_area.height - window_height) / 4);
    if (placed.y + window_height > work_area.height) {
        placed.y = screen_height / 100;
        placed.height = work_area.height - 2 * placed.y;
        placed.width = window_width + scroll_bar_width;
        placed.x = std::max(0, placed.x - scroll_bar_width / 2);
    }
    // Wider than the work area: the window takes the whole width and the form scrolls across,
    // which costs a scroll bar's height when the height was not cut already.
    if (placed.width > work_area.width) {
        placed.x = 0;
        placed.width = work_area.width;
        if (placed.height == window_height) {
            placed.height = std::min(window_height + scroll_bar_width, work_area.height);
            placed.y = std::max(0, (work_area.height - placed.height) / 4);
        }
    }
    placed.x += work_area.x;
    placed.y += work_area.y;
    return placed;
}

PixelRect PlaceDialog(const PixelRect& screen, int dialog_width, int dialog_height) {
    return {screen.x + (screen.width - dialog_width) / 2,
            screen.y + (screen.height - dialog_height) / 4, dialog_width, dialog_height};
}
