#include "comm/rs232.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <thread>

#include "comm/serial_fault_text.h"
#include "comm/serial_trace.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the wait for the last bytes looks at the device's output queue, which has no event.
constexpr milliseconds kOutputQueuePoll{2};

std::string DefaultDevicePath(int32_t port) {
    return "/dev/ttyS" + std::to_string(port - 1);
}

milliseconds Remaining(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    return left <= Clock::duration::zero() ? milliseconds(0)
                                           : std::chrono::ceil<milliseconds>(left);
}

}  // namespace

CRS232::CRS232() : CRS232(CreatePlatformSerialDevice()) {}

CRS232::CRS232(std::unique_ptr<CSerial_Device> device)
    : device_(std::move(device)), path_lookup_(DefaultDevicePath) {}

CRS232::~CRS232() {
    ClosePort();
}

void CRS232::SetDevicePathLookup(DevicePathLookup lookup) {
    path_lookup_ = std::move(lookup);
}

void CRS232::SetWriteErrorHook(WriteErrorHook hook) {
    write_error_hook_ = std::move(hook);
}

void CRS232::SetParameters(int32_t port, int32_t baud, int32_t parity, int32_t data_bits,
                           int32_t stop_bits) {
    settings_ = PortSettings{port, baud, parity, data_bits, stop_bits};
}

void CRS232::SetParameters(const PortSettings& settings) {
    settings_ = settings;
}

std::string CRS232::DevicePath() const {
    return path_lookup_(settings_.port);
}

bool CRS232::OpenWith(int32_t port, int32_t baud, int32_t parity, int32_t data_bits,
                      int32_t stop_bits) {
    SetParameters(port, baud, parity, data_bits, stop_bits);
    return OpenPort(false);
}

bool CRS232::OpenWith(const PortSettings& settings) {
    SetParameters(settings);
    return OpenPort(false);
}

void CRS232::RecordFault(SerialFault fault) {
    if (fault.device.empty()) {
        fault.device = DevicePath();
    }
    fault_ = std::move(fault);
}

bool CRS232::OpenPort(bool probe_only) {
    // The port open now closes under its own name, and its writer, which names it in its
    // reports, is gone before the name changes.
    ClosePort();
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", static_cast<int>(settings_.port));
    port_name_ = name;
    ClearFault();
    const std::string path = DevicePath();
    if (probe_only) {
        const bool free = device_->Probe(path);
        if (!free) {
            RecordFault(device_->LastFault());
        }
        TraceOpen(path, free, true);
        return free;
    }
    if (!device_->Open(path)) {
        RecordFault(device_->LastFault());
        TraceOpen(path, false, false);
        return false;
    }
    open_ = true;
    TraceOpen(path, true, false);
    // A line the device refuses is no line to talk on: the port is closed again.
    if (!ApplySettings()) {
        device_->Close();
        open_ = false;
        return false;
    }
    // No flow control: DTR and RTS stay raised while the port is open.
    device_->SetModemLine(ModemLine::kDtr, true);
    device_->SetModemLine(ModemLine::kRts, true);
    StartWriter();
    return true;
}

void CRS232::TakeOpenPort(CRS232& other) {
    ClosePort();
    if (!other.open_ || &other == this) {
        return;
    }
    // The device changes hands open, with its line settings, its modem lines and whatever it
    // has received; only the writers are stopped and started.
    other.ring_.Stop();
    std::swap(device_, other.device_);
    other.open_ = false;
    settings_ = other.settings_;
    port_name_ = other.port_name_;
    fault_ = other.fault_;
    open_ = true;
    StartWriter();
}

void CRS232::InterruptReads() {
    interrupted_ = true;
    interrupt_.Signal();
}

void CRS232::StartWriter() {
    ring_.Start(*device_, [this](const char* text) { ReportWriteError(text); });
}

bool CRS232::ApplySettings() {
    if (!open_) {
        return false;
    }
    const bool applied = device_->ApplyLine(
        SerialLine{settings_.baud, settings_.parity, settings_.data_bits, settings_.stop_bits});
    if (!applied) {
        RecordFault(device_->LastFault());
    }
    if (SerialTraceOn()) {
        TraceSerial(port_name_ + " settings " + LineText(settings_) +
                    (applied ? "" : ": " + FaultReason(fault_)));
    }
    return applied;
}

void CRS232::ClosePort() {
    if (!open_) {
        return;
    }
    ring_.Stop();
    device_->SetModemLine(ModemLine::kDtr, false);
    device_->SetModemLine(ModemLine::kRts, false);
    device_->Close();
    open_ = false;
    if (SerialTraceOn()) {
        TraceSerial(port_name_ + " closed");
    }
}

std::size_t CRS232::BytesAvailable() {
    return open_ ? device_->InputCount() : 0;
}

std::size_t CRS232::Read(uint8_t* buffer, std::size_t maximum) {
    if (!open_ || maximum == 0) {
        return 0;
    }
    const long count = device_->Read(buffer, maximum);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool CRS232::ReadOneByte(uint8_t& byte, milliseconds timeout) {
    if (!open_) {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        const long count = device_->Read(&byte, 1);
        if (count == 1) {
            return true;
        }
        if (count < 0) {
            NoteLoss();
            return false;
        }
        const milliseconds left = Remaining(deadline);
        if (left.count() == 0) {
            // One last look: a byte that came with the time-out still counts.
            return device_->Read(&byte, 1) == 1;
        }
        if (interrupted_) {
            return false;
        }
        const SerialWait wait = device_->WaitReadableOrWoken(left, interrupt_);
        if (wait == SerialWait::kLost) {
            NoteLoss();
            return false;
        }
    }
}

void CRS232::NoteLoss() {
    if (!IsLoss(fault_.kind)) {
        RecordFault(device_->LastFault().Failed()
                        ? device_->LastFault()
                        : MakeFault(SerialFaultKind::kHungUp, SerialStep::kRead));
    }
}

std::size_t CRS232::ReadUntil(uint8_t* buffer, std::size_t maximum, milliseconds timeout,
                              uint8_t terminator) {
    const Clock::time_point start = SerialTraceOn() ? Clock::now() : Clock::time_point{};
    std::size_t count = 0;
    uint8_t byte = 0;
    while (ReadOneByte(byte, timeout)) {
        buffer[count] = byte;
        if (byte == terminator) {
            ++count;
            break;
        }
        if (count == maximum) {
            break;  // the byte just stored is dropped
        }
        ++count;
    }
    buffer[count] = 0;
    if (SerialTraceOn()) {
        TraceReceived(buffer, count, start);
    }
    return count;
}

std::size_t CRS232::ReadCount(uint8_t* buffer, std::size_t count, milliseconds timeout) {
    const Clock::time_point start = SerialTraceOn() ? Clock::now() : Clock::time_point{};
    std::size_t received = 0;
    uint8_t byte = 0;
    while (received < count && ReadOneByte(byte, timeout)) {
        buffer[received++] = byte;
    }
    // Byte-by-byte readers (the banner) trace whole lines themselves.
    if (count > 1 && SerialTraceOn()) {
        TraceReceived(buffer, received, start);
    }
    return received;
}

void CRS232::DrainInput(milliseconds quiet, milliseconds limit) {
    if (!open_) {
        return;
    }
    // Waits in the kernel for the next byte, the quiet period counted from the last byte
    // received, so the drain ends one quiet period after the line fell silent.
    uint8_t discard[256];
    const Clock::time_point give_up = Clock::now() + limit;
    Clock::time_point quiet_until = Clock::now() + quiet;
    for (;;) {
        // Looked at before reading: a read that finds nothing after the end of the period
        // proves the whole period was quiet.
        const milliseconds left = std::min(Remaining(quiet_until), Remaining(give_up));
        const long count = device_->Read(discard, sizeof discard);
        if (count > 0) {
            quiet_until = Clock::now() + quiet;
        } else if (count < 0 || left.count() == 0 ||
                   device_->WaitReadable(left) == SerialWait::kLost) {
            return;  // quiet for a whole period, or the device is gone: nothing more will come
        }
    }
}

void CRS232::PurgeInput() {
    if (open_) {
        device_->FlushInput();
    }
}

void CRS232::PurgeOutput() {
    if (open_) {
        ring_.Purge([this] { device_->FlushOutput(); });
    }
}

void CRS232::Write(const uint8_t* bytes, std::size_t count) {
    if (!open_ || count == 0) {
        return;
    }
    const std::size_t stored = ring_.Store(bytes, count);
    if (SerialTraceOn()) {
        TraceSerial(port_name_ + " sent " + BytesImage(bytes, count));
    }
    if (stored < count && write_error_hook_) {
        char text[64];
        std::snprintf(text, sizeof text, kOverflowFormat, port_name_.c_str());
        write_error_hook_(text);
    }
}

void CRS232::WriteString(const char* text) {
    Write(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

bool CRS232::GetModemStatus(uint32_t& status) {
    return open_ && device_->GetModemStatus(status);
}

bool CRS232::EscapeFunction(int32_t function) {
    if (!open_) {
        return false;
    }
    switch (function) {
        case kEscapeSetRts:
            return device_->SetModemLine(ModemLine::kRts, true);
        case kEscapeClearRts:
            return device_->SetModemLine(ModemLine::kRts, false);
        case kEscapeSetDtr:
            return device_->SetModemLine(ModemLine::kDtr, true);
        case kEscapeClearDtr:
            return device_->SetModemLine(ModemLine::kDtr, false);
        default:
            return false;
    }
}

std::size_t CRS232::PendingOutputCount() {
    return open_ ? ring_.Queued() + device_->OutputCount() : 0;
}

bool CRS232::WaitOutputSent(milliseconds limit) {
    if (!open_) {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    bool sent = ring_.WaitEmpty(deadline);
    while (sent && device_->OutputCount() > 0) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kOutputQueuePoll);
    }
    // The device's queue is empty; what the transmitter still holds leaves within a few bytes'
    // time.
    if (sent && !device_->DrainOutput()) {
        sent = false;
        // A device already lost fails the drain with the reason it was lost for; the exchange
        // may have named where that happened already.
        if (device_->LastFault().Failed() && !fault_.Failed()) {
            RecordFault(device_->LastFault());
        }
    }
    // The write's own reason names the failure better than a time that ran out.
    const SerialFault write_fault = ring_.Fault();
    if (write_fault.Failed() && !fault_.Failed()) {
        RecordFault(write_fault);
    }
    return sent && !write_fault.Failed();
}

bool CRS232::DeviceLost() const {
    if (!open_) {
        return false;
    }
    const SerialFault write_fault = ring_.Fault();
    return IsLoss(fault_.kind) ||
           (write_fault.Failed() && write_fault.kind != SerialFaultKind::kOverflow);
}

void CRS232::TraceOpen(const std::string& path, bool opened, bool probe_only) const {
    if (!SerialTraceOn()) {
        return;
    }
    std::string line = port_name_ + (probe_only ? " probe " : " open ") + path;
    if (!probe_only) {
        line += " at " + LineText(settings_);
    }
    TraceSerial(line + (opened ? "" : ": " + FaultReason(fault_)));
}

void CRS232::TraceReceived(const uint8_t* bytes, std::size_t count, Clock::time_point start) const {
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    TraceSerial(port_name_ + " received in " + std::to_string(took.count()) + " ms " +
                BytesImage(bytes, count));
}

void CRS232::ReportWriteError(const char* text) {
    if (write_error_hook_) {
        write_error_hook_(text + port_name_);
    }
}
