// The port-sharing notice on a Windows desktop: a window that looks like the serial test
// program receives the release and the resume notices; other windows receive nothing.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "comm/port_sharing_notice.h"
#include "platform/desktop_windows.h"

namespace {

using std::chrono::milliseconds;

struct Notice {
    UINT message;
    WPARAM param;
    LPARAM extra;
};

constexpr const char* kClassName = "KvNoticeTestWindow";

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kPortNoticeMessage) {
        auto* notices =
            reinterpret_cast<std::vector<Notice>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        notices->push_back({message, wparam, lparam});
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

class CTest_Window {
public:
    CTest_Window(const std::string& title, bool shown) {
        static const ATOM registered = [] {
            WNDCLASSA window_class{};
            window_class.lpfnWndProc = Procedure;
            window_class.hInstance = GetModuleHandleA(nullptr);
            window_class.lpszClassName = kClassName;
            return RegisterClassA(&window_class);
        }();
        EXPECT_NE(registered, 0);
        window_ = CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&notices_));
        if (shown) {
            ShowWindow(window_, SW_SHOWNOACTIVATE);
        }
    }
    ~CTest_Window() { DestroyWindow(window_); }

    DesktopWindow id() const { return reinterpret_cast<DesktopWindow>(window_); }
    HWND handle() const { return window_; }

    // Notices that reached the window: the posted messages of this thread are delivered first.
    std::vector<Notice> Received() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        return notices_;
    }

private:
    HWND window_ = nullptr;
    std::vector<Notice> notices_;
};

class PortSharingNoticeTest : public ::testing::Test {
protected:
    std::vector<milliseconds> pauses_;
    CPort_Sharing_Notice notice_{[this](milliseconds pause) { pauses_.push_back(pause); }};
};

TEST_F(PortSharingNoticeTest, SerialTestProgramIsToldToReleaseThenResume) {
    CTest_Window prober("Velmorrow LinkProber - COM3", true);
    CTest_Window other("Some LinkProber", true);
    CTest_Window hidden("Velmorrow Serial Test Program", false);

    EXPECT_TRUE(notice_.Release());
    ASSERT_EQ(pauses_.size(), 1u);
    EXPECT_EQ(pauses_[0], milliseconds(1000));
    EXPECT_TRUE(notice_.WindowTold());
    notice_.Resume();
    EXPECT_FALSE(notice_.WindowTold());

    const std::vector<Notice> notices = prober.Received();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].message, 0x8065u);
    EXPECT_EQ(notices[0].param, 1003u);
    EXPECT_EQ(notices[0].extra, 0);
    EXPECT_EQ(notices[1].message, 0x8065u);
    EXPECT_EQ(notices[1].param, 1004u);
    EXPECT_TRUE(other.Received().empty());
    EXPECT_TRUE(hidden.Received().empty());
}

TEST_F(PortSharingNoticeTest, BothTitlesAreRecognised) {
    CTest_Window prober("Velmorrow LinkProber", true);
    CTest_Window serial_test("Velmorrow Serial Test Program v2", true);
    const std::vector<DesktopWindow> found =
        FindWindowsByTitlePrefix({"Velmorrow LinkProber", "Velmorrow Serial Test Program"});
    EXPECT_NE(std::find(found.begin(), found.end(), prober.id()), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), serial_test.id()), found.end());
}

TEST_F(PortSharingNoticeTest, NoWaitAndNoResumeWhenNoWindowWasTold) {
    CTest_Window unrelated("Velmorrow", true);
    if (!FindWindowsByTitlePrefix({"Velmorrow LinkProber", "Velmorrow Serial Test Program"})
             .empty()) {
        GTEST_SKIP() << "a serial test program window is open on this desktop";
    }
    EXPECT_FALSE(notice_.Release());
    EXPECT_TRUE(pauses_.empty());
    notice_.Resume();
    EXPECT_TRUE(unrelated.Received().empty());
}

TEST_F(PortSharingNoticeTest, RaiseRestoresAMinimisedWindow) {
    CTest_Window prober("Velmorrow LinkProber", true);
    ShowWindow(prober.handle(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(prober.handle()));
    RaiseWindow(prober.id());
    EXPECT_FALSE(IsIconic(prober.handle()));
}

TEST(PortSharingNoticeGoneWindow, NothingIsSentToAWindowThatIsGone) {
    HWND gone = nullptr;
    {
        CTest_Window prober("Velmorrow LinkProber", true);
        gone = prober.handle();
    }
    const DesktopWindow id = reinterpret_cast<DesktopWindow>(gone);
    EXPECT_FALSE(PostWindowNotice(id, kPortNoticeMessage, kReleasePortParam));
    EXPECT_FALSE(RaiseWindow(id));
}

}  // namespace
