// The serial test program command and the lock-key lights on a real X server (the tests skip
// without one; `make test` provides a private one).

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QLabel>

#include "app/kv_interface_setup_app.h"
#include "app/main_frame.h"
#include "platform/keyboard_indicators.h"
#include "stand_in_program.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "support/x11_display_test.h"

// Xlib's macros clash with names in GoogleTest: include it last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using DesktopX11Test = CX11_Display_Test;

// A window titled like the running test program, under its current or older title, must be raised
// instead of a second copy being started, but only while it is mapped.
TEST_F(DesktopX11Test, RunningSerialTestProgramIsRaisedNotStartedAgain) {
    // The test program's title, and the title of its older versions.
    for (const char* title : {"Velmorrow LinkProber - COM3", "Velmorrow Serial Test Program"}) {
        SCOPED_TRACE(title);
        // A minimised window that looks like the running serial test program.
        const Window prober =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 60, 40, 0, 0, 0);
        XStoreName(display_, prober, title);
        XSelectInput(display_, prober, StructureNotifyMask);
        XMapWindow(display_, prober);
        XEvent event;
        do {
            // Waits for the server's MapNotify, so the window is really mapped before it is
            // iconified and unmapped.
            XWindowEvent(display_, prober, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        XIconifyWindow(display_, prober, DefaultScreen(display_));
        XUnmapWindow(display_, prober);  // without a window manager nobody else unmaps it
        XSync(display_, False);

        CTemp_Dir dir;
        WriteArgumentRecorder(dir);
        CScripted_Prompts prompts;
        CMemory_Settings_Store settings;
        CKv_Interface_SetupApp app(settings, prompts, dir.Path().string() + "/");
        ASSERT_TRUE(app.InitInstance({QStringLiteral("kv-interface-setup")}));

        // Hidden windows are not found: the program starts.
        app.Frame()->RunCommand(Command::kSerialTestProgram);
        // The unmapped window does not count as running, so the program starts and receives only
        // the two fixed switches, as no connection is known.
        EXPECT_EQ(RecordedArguments(dir), "-H -ATWSERIES");

        XMapWindow(display_, prober);
        XSync(display_, False);
        XIconifyWindow(display_, prober, DefaultScreen(display_));
        XSync(display_, False);
        // Mapped again, the window is found: the command must start nothing within half a second
        // and leave the window viewable.
        app.Frame()->RunCommand(Command::kSerialTestProgram);
        EXPECT_EQ(RecordedArguments(dir, std::chrono::milliseconds(500)), "");
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, prober, &attributes);
        EXPECT_EQ(attributes.map_state, IsViewable);
        XDestroyWindow(display_, prober);
        XSync(display_, False);
    }
}

TEST_F(DesktopX11Test, LockLightsFollowTheKeyboardsChangeReports) {
    CKeyboard_Indicators lights;
    ASSERT_TRUE(lights.Available());
    ASSERT_GE(lights.ChangeDescriptor(), 0);
    const bool caps_at_start = lights.Read().caps_lock;
    // The descriptor becomes readable when the keyboard reports a change; poll waits up to five
    // seconds for one.
    pollfd changes{lights.ChangeDescriptor(), POLLIN, 0};

    // Caps Lock's light follows the locked Lock modifier.
    for (const bool locked : {!caps_at_start, caps_at_start}) {
        // Caps Lock is set to the opposite of its starting state and then back, so the keyboard
        // ends as the test found it.
        XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
        XSync(display_, False);
        // revents is cleared so that each poll result reflects only this change.
        changes.revents = 0;
        ASSERT_EQ(poll(&changes, 1, 5000), 1) << "no change report";
        EXPECT_EQ(lights.Read().caps_lock, locked);
    }
}

TEST_F(DesktopX11Test, StatusBarLightFollowsCapsLockAsItChanges) {
    CTemp_Dir dir;
    CScripted_Prompts prompts;
    CMemory_Settings_Store settings;
    CKv_Interface_SetupApp app(settings, prompts, dir.Path().string() + "/");
    ASSERT_TRUE(app.InitInstance({QStringLiteral("kv-interface-setup")}));
    const QLabel* caps = app.Frame()->IndicatorLabel(0);
    const bool lit_at_start = caps->isEnabled();
    for (const bool locked : {!lit_at_start, lit_at_start}) {
        XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
        XSync(display_, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The label changes only when the event loop delivers the report, so events are processed
        // in slices of at most 100 ms until it matches or five seconds pass.
        while (caps->isEnabled() != locked && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        EXPECT_EQ(caps->isEnabled(), locked);
    }
}

TEST(KeyboardIndicatorsWithoutDisplay, AllLightsStayOff) {
    const char* display = std::getenv("DISPLAY");
    // The value is copied before unsetenv, which may invalidate the pointer that getenv returned.
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    CKeyboard_Indicators lights;
    EXPECT_FALSE(lights.Available());
    EXPECT_EQ(lights.Read(), KeyboardIndicatorState{});
    // DISPLAY is put back only when it was set at the start.
    if (display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}

}  // namespace
