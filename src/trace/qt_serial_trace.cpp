#include "trace/qt_serial_trace.h"

#include "comm/serial_trace.h"

Q_LOGGING_CATEGORY(lcKvSerial, "kv.serial", QtInfoMsg)

namespace {

class CQt_Serial_Trace_Sink final : public CSerial_Trace_Sink {
public:
    void TraceLine(const std::string& line) override {
        qCDebug(lcKvSerial).noquote() << QString::fromStdString(line);
    }
};

CQt_Serial_Trace_Sink g_sink;

}  // namespace

void InstallSerialTrace() {
    SetSerialTraceSink(lcKvSerial().isDebugEnabled() ? &g_sink : nullptr);
}
