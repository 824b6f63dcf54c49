// The serial trace in the program: the logging category "kv.serial" decides, at start, whether
// the exchanges are traced at all.

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <memory>

#include "comm/fake_serial_device.h"
#include "comm/rs232.h"
#include "comm/serial_trace.h"
#include "trace/qt_serial_trace.h"

namespace {

QStringList g_messages;

void Keep(QtMsgType, const QMessageLogContext& context, const QString& message) {
    g_messages.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
}

// Opens a port, sends the identify command and closes it.
void Exchange() {
    CFake_Serial_Device::State state;
    CRS232 port(std::make_unique<CFake_Serial_Device>(state));
    port.SetDevicePathLookup([](int32_t) { return std::string("/dev/fake"); });
    ASSERT_TRUE(port.OpenWith(1, 9600, 'N', 8, 1));
    port.WriteString("<@:B");
    port.ClosePort();
}

TEST(QtSerialTrace, EmptyWhileTheCategoryIsOffEveryExchangeWhenItIsOn) {
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Keep);

    InstallSerialTrace();  // debug messages of kv.serial are off by default
    EXPECT_FALSE(SerialTraceOn());
    Exchange();
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(QLatin1Char('\n')).toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("kv.serial.debug=true"));
    InstallSerialTrace();
    EXPECT_TRUE(SerialTraceOn());
    Exchange();
    const std::string trace = g_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(trace.find("kv.serial: "), std::string::npos) << trace;
    EXPECT_NE(trace.find("COM1 open /dev/fake at 9600-N-8-1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("COM1 sent 4 bytes: 3C 40 3A 42 |<@:B|"), std::string::npos) << trace;
    EXPECT_NE(trace.find("COM1 closed"), std::string::npos) << trace;

    QLoggingCategory::setFilterRules(QString());
    SetSerialTraceSink(nullptr);
    qInstallMessageHandler(previous);
}

}  // namespace
