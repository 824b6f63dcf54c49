#pragma once

// Screen rectangles in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The main window on the work area: centred across, a quarter of the spare height above it.
// A window taller than the work area is cut to fit with a small margin and grows by a scroll
// bar's width, so the form can scroll; one wider than the work area takes its whole width and
// grows by a scroll bar's height. Every part of the form can then be scrolled to.
PixelRect PlaceMainWindow(const PixelRect& work_area, int screen_height, int window_width,
                          int window_height, int scroll_bar_width);

// A dialog on the screen: centred across, its top at a quarter of the free height.
PixelRect PlaceDialog(const PixelRect& screen, int dialog_width, int dialog_height);
