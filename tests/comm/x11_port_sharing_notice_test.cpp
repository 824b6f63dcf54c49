// The port-sharing notice on a real X server: a window that looks like the serial test program
// receives the release and the resume notices; other windows receive nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "comm/port_sharing_notice.h"
#include "platform/desktop_windows.h"
#include "support/x11_display_test.h"

// Xlib's macros (None, Bool, Status) clash with names in GoogleTest: include it last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using std::chrono::milliseconds;

struct Notice {
    long message;
    long param;
};

class CTest_Window {
public:
    CTest_Window(Display* display, const std::string& title, bool shown) : display_(display) {
        window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
        XSelectInput(display, window_, StructureNotifyMask);
        XStoreName(display, window_, title.c_str());
        if (shown) {
            XMapWindow(display, window_);
            XEvent event;
            XWindowEvent(display, window_, StructureNotifyMask, &event);
            while (event.type != MapNotify) {
                XWindowEvent(display, window_, StructureNotifyMask, &event);
            }
        }
        XSync(display, False);
    }
    ~CTest_Window() { XDestroyWindow(display_, window_); }

    Window id() const { return window_; }

    // Notices that reached the window, waiting a generous while for the first one.
    std::vector<Notice> Received(std::size_t expected) {
        std::vector<Notice> notices;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (notices.size() < expected && std::chrono::steady_clock::now() < deadline) {
            XEvent event;
            if (XCheckTypedWindowEvent(display_, window_, ClientMessage, &event)) {
                notices.push_back({event.xclient.data.l[0], event.xclient.data.l[1]});
            } else {
                std::this_thread::sleep_for(milliseconds(10));
            }
        }
        XSync(display_, False);
        XEvent event;
        while (XCheckTypedWindowEvent(display_, window_, ClientMessage, &event)) {
            notices.push_back({event.xclient.data.l[0], event.xclient.data.l[1]});
        }
        return notices;
    }

private:
    Display* display_;
    Window window_;
};

class PortSharingNoticeTest : public CX11_Display_Test {
protected:
    std::vector<milliseconds> pauses_;
    CPort_Sharing_Notice notice_{[this](milliseconds pause) { pauses_.push_back(pause); }};
};

TEST_F(PortSharingNoticeTest, SerialTestProgramIsToldToReleaseThenResume) {
    CTest_Window prober(display_, "Velmorrow LinkProber - COM3", true);
    CTest_Window other(display_, "Some LinkProber", true);
    CTest_Window hidden(display_, "Velmorrow Serial Test Program", false);

    EXPECT_TRUE(notice_.Release());
    ASSERT_EQ(pauses_.size(), 1u);
    EXPECT_EQ(pauses_[0], milliseconds(1000));
    EXPECT_TRUE(notice_.WindowTold());
    notice_.Resume();
    EXPECT_FALSE(notice_.WindowTold());

    const std::vector<Notice> notices = prober.Received(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].message, 0x8065);
    EXPECT_EQ(notices[0].param, 1003);
    EXPECT_EQ(notices[1].message, 0x8065);
    EXPECT_EQ(notices[1].param, 1004);
    EXPECT_TRUE(other.Received(0).empty());
    EXPECT_TRUE(hidden.Received(0).empty());
}

TEST_F(PortSharingNoticeTest, BothTitlesAreRecognised) {
    CTest_Window prober(display_, "Velmorrow LinkProber", true);
    CTest_Window serial_test(display_, "Velmorrow Serial Test Program v2", true);
    const std::vector<DesktopWindow> found =
        FindWindowsByTitlePrefix({"Velmorrow LinkProber", "Velmorrow Serial Test Program"});
    EXPECT_NE(std::find(found.begin(), found.end(), prober.id()), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), serial_test.id()), found.end());
}

TEST_F(PortSharingNoticeTest, NoWaitAndNoResumeWhenNoWindowWasTold) {
    CTest_Window unrelated(display_, "Velmorrow", true);
    if (!FindWindowsByTitlePrefix({"Velmorrow LinkProber", "Velmorrow Serial Test Program"})
             .empty()) {
        GTEST_SKIP() << "a serial test program window is open on this display";
    }
    EXPECT_FALSE(notice_.Release());
    EXPECT_TRUE(pauses_.empty());
    notice_.Resume();
    EXPECT_TRUE(unrelated.Received(0).empty());
}

TEST_F(PortSharingNoticeTest, RaiseRestoresAMinimisedWindow) {
    CTest_Window prober(display_, "Velmorrow LinkProber", true);
    XIconifyWindow(display_, prober.id(), DefaultScreen(display_));
    XUnmapWindow(display_, prober.id());  // without a window manager nobody else unmaps it
    XSync(display_, False);
    EXPECT_TRUE(RaiseWindow(prober.id()));
    XSync(display_, False);
    XWindowAttributes attributes{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        XGetWindowAttributes(display_, prober.id(), &attributes);
    } while (attributes.map_state != IsViewable && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST(PortSharingNoticeWithoutDisplay, FindsNothingAndSendsNothing) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    EXPECT_TRUE(FindWindowsByTitlePrefix({"Velmorrow LinkProber"}).empty());
    EXPECT_FALSE(PostWindowNotice(1, 0x8065, 1003));
    EXPECT_FALSE(RaiseWindow(1));
    std::vector<milliseconds> pauses;
    CPort_Sharing_Notice notice([&pauses](milliseconds pause) { pauses.push_back(pause); });
    EXPECT_FALSE(notice.Release());
    EXPECT_TRUE(pauses.empty());
    if (display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}

}  // namespace
