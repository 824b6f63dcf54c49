#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "support/scripted_prompts.h"
#include "view/available_sp_dlg.h"

namespace {

SerialDeviceSource Devices(std::vector<std::string> paths) {
    return {[paths] { return paths; }, [](const std::string&) { return true; }};
}

TEST(AvailableSerialPorts, ShowsInstalledPortsAndStoresTheTicks) {
    CMemory_Settings_Store store;
    WriteText(store, Setting::kInstalledPorts, "110000000000000000000000");
    WriteText(store, Setting::kUsePorts, "010000000000000000000000");
    CScripted_Prompts prompts;
    CAvailable_SP_Dlg dialog(nullptr, store, prompts, Devices({"/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(dialog.windowTitle(), "Available Serial Ports");
    EXPECT_TRUE(dialog.PortBox(1)->isEnabled());
    EXPECT_FALSE(dialog.PortBox(1)->isChecked());
    EXPECT_TRUE(dialog.PortBox(2)->isChecked());
    EXPECT_EQ(dialog.Description(2)->text(), "/dev/ttyUSB0");
    EXPECT_FALSE(dialog.PortBox(3)->isEnabled());
    EXPECT_EQ(dialog.PortBox(24)->text(), "COM24");
    EXPECT_EQ(dialog.Description(3)->text(), "");

    dialog.show();
    dialog.PortBox(2)->setChecked(false);
    prompts.Answer(PromptAnswer::kOk);
    dialog.accept();
    EXPECT_EQ(prompts.MessageTexts(),
              std::vector<std::string>{"You must select 1 serial port.     "});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ReadText(store, Setting::kUsePorts), "010000000000000000000000");

    QTest::keyClick(&dialog, Qt::Key_Return);  // Enter does nothing
    EXPECT_TRUE(dialog.isVisible());

    dialog.PortBox(1)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadText(store, Setting::kUsePorts), "100000000000000000000000");
}

QPushButton* ButtonOf(CAvailable_SP_Dlg& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().remove(QLatin1Char('&')) == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(AvailableSerialPorts, EnterDoesNothingWhereverTheFocusIs) {
    // clang-format off
    struct Case { const char* name; std::vector<std::string> devices; };
    const Case cases[] = {
        {"ports installed", {"/dev/ttyS0", "/dev/ttyS1"}},
        {"no port",         {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemory_Settings_Store store;
        CScripted_Prompts prompts;
        if (c.devices.empty()) {
            prompts.Answer(PromptAnswer::kOk);  // no serial ports
        }
        CAvailable_SP_Dlg dialog(nullptr, store, prompts, Devices(c.devices));
        const std::string stored = ReadText(store, Setting::kUsePorts);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The tab order starts at the port boxes.
        if (!c.devices.empty()) {
            EXPECT_EQ(QApplication::focusWidget(), dialog.PortBox(1));
            dialog.PortBox(2)->setChecked(false);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
        }
        QPushButton* ok = ButtonOf(dialog, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->isDefault());
        ok->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(ok, key);
            EXPECT_TRUE(dialog.isVisible());
        }
        EXPECT_EQ(ReadText(store, Setting::kUsePorts), stored);
        EXPECT_TRUE(prompts.ScriptUsed());
    }
}

TEST(AvailableSerialPorts, CancelKeepsTheStoredChoice) {
    CMemory_Settings_Store store;
    CScripted_Prompts prompts;
    CAvailable_SP_Dlg dialog(nullptr, store, prompts, Devices({"/dev/ttyS0", "/dev/ttyS1"}));
    dialog.show();
    dialog.PortBox(1)->setChecked(false);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ReadText(store, Setting::kUsePorts), "110000000000000000000000");
}

TEST(AvailableSerialPorts, WithoutPortsTellsSoAndOkCloses) {
    CMemory_Settings_Store store;
    CScripted_Prompts prompts;
    prompts.Answer(PromptAnswer::kOk);
    CAvailable_SP_Dlg dialog(nullptr, store, prompts, Devices({}));
    EXPECT_EQ(
        prompts.MessageTexts(),
        std::vector<std::string>{"There are no serial ports installed on this computer.     "});
    for (int port = 1; port <= kComPortCount; ++port) {
        EXPECT_FALSE(dialog.PortBox(port)->isEnabled());
    }
    dialog.show();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST(AvailableSerialPorts, TypedPathIsAssignedOnTheFirstFreeNumber) {
    CMemory_Settings_Store store;
    CScripted_Prompts prompts;
    // COM1 and COM2 are taken by the scan, COM3 by hand.
    store.WriteProfileString(kSerialDeviceMapSection, "COM3", "/tmp/by-hand");
    SerialDeviceSource devices = Devices({"/dev/ttyS0", "/dev/ttyS1"});
    CAvailable_SP_Dlg dialog(nullptr, store, prompts, devices);
    dialog.show();
    EXPECT_EQ(dialog.AssignPort()->currentText(), "COM4");
    dialog.AssignDevice()->setCurrentText(QStringLiteral("/tmp/kv-sim"));
    QTest::mouseClick(dialog.AssignButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(DevicePathOfPort(store, 4), "/tmp/kv-sim");
    EXPECT_TRUE(dialog.PortBox(4)->isChecked());
}

TEST(AvailableSerialPorts, AssignsADeviceToAFreeNumberAndRemovesIt) {
    CMemory_Settings_Store store;
    CScripted_Prompts prompts;
    SerialDeviceSource devices = Devices({"/dev/ttyS0"});
    devices.device_exists = [](const std::string& path) { return path != "/dev/nothing"; };
    CAvailable_SP_Dlg dialog(nullptr, store, prompts, devices);
    dialog.show();
    dialog.PortBox(1)->setChecked(false);  // a tick not stored yet stays as it is
    EXPECT_EQ(dialog.AssignDevice()->itemText(0), "/dev/ttyS0");

    // A path that does not exist is refused and nothing is stored.
    dialog.AssignPort()->setCurrentIndex(4);
    dialog.AssignDevice()->setCurrentText(QStringLiteral("/dev/nothing"));
    prompts.Answer(PromptAnswer::kOk);
    QTest::mouseClick(dialog.AssignButton(), Qt::LeftButton);
    EXPECT_EQ(prompts.MessageTexts().back(), "The device /dev/nothing does not exist.");
    EXPECT_EQ(DevicePathOfPort(store, 5), "");
    EXPECT_FALSE(dialog.PortBox(5)->isEnabled());

    dialog.AssignDevice()->setCurrentText(QStringLiteral("/tmp/kv-sim"));
    QTest::mouseClick(dialog.AssignButton(), Qt::LeftButton);
    EXPECT_EQ(DevicePathOfPort(store, 5), "/tmp/kv-sim");
    EXPECT_TRUE(AssignedByHand(store, 5));
    EXPECT_TRUE(dialog.PortBox(5)->isEnabled());
    EXPECT_TRUE(dialog.PortBox(5)->isChecked());  // a new port is offered at once
    EXPECT_EQ(dialog.Description(5)->text(), "/tmp/kv-sim");
    EXPECT_FALSE(dialog.PortBox(1)->isChecked());

    // COM1 was found by the scan: there is nothing to remove.
    dialog.AssignPort()->setCurrentIndex(0);
    prompts.Answer(PromptAnswer::kOk);
    QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(prompts.MessageTexts().back(), "COM1 has no device assigned by hand.");
    EXPECT_EQ(DevicePathOfPort(store, 1), "/dev/ttyS0");

    dialog.AssignPort()->setCurrentIndex(4);
    QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(DevicePathOfPort(store, 5), "");
    EXPECT_FALSE(dialog.PortBox(5)->isEnabled());
    EXPECT_TRUE(prompts.ScriptUsed());
}

}  // namespace
