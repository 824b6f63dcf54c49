#pragma once

#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) clash with names in GoogleTest: include it after it.
#include <X11/Xlib.h>

// A test on a real X server; it skips cleanly where there is none (`make test` starts one).
class CX11_Display_Test : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            GTEST_SKIP() << "no X server (DISPLAY unset or unreachable)";
        }
    }
    void TearDown() override {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    Display* display_ = nullptr;
};
