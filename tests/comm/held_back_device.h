#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/serial_device.h"

// A real device whose writes each start late, as when the driver's writer thread is slow to
// run on a loaded machine.
class CHeld_Back_Device final : public CSerial_Device {
public:
    CHeld_Back_Device(std::unique_ptr<CSerial_Device> device, std::chrono::milliseconds delay)
        : device_(std::move(device)), delay_(delay) {}

    const SerialFault& LastFault() const override { return device_->LastFault(); }
    const SerialFault& WriteFault() const override { return device_->WriteFault(); }
    bool Open(const std::string& path) override { return device_->Open(path); }
    bool Probe(const std::string& path) override { return device_->Probe(path); }
    void Close() override { device_->Close(); }
    bool ApplyLine(const SerialLine& line) override { return device_->ApplyLine(line); }
    std::size_t InputCount() override { return device_->InputCount(); }
    std::size_t OutputCount() override { return device_->OutputCount(); }
    bool DrainOutput() override { return device_->DrainOutput(); }
    long Read(uint8_t* buffer, std::size_t size) override { return device_->Read(buffer, size); }
    long Write(const uint8_t* bytes, std::size_t size) override {
        std::this_thread::sleep_for(delay_);
        return device_->Write(bytes, size);
    }
    SerialWait WaitReadable(std::chrono::milliseconds timeout) override {
        return device_->WaitReadable(timeout);
    }
    SerialWait WaitWritable(const CWake_Signal& wake) override {
        return device_->WaitWritable(wake);
    }
    void FlushInput() override { device_->FlushInput(); }
    void FlushOutput() override { device_->FlushOutput(); }
    bool SetModemLine(ModemLine line, bool raised) override {
        return device_->SetModemLine(line, raised);
    }
    bool GetModemStatus(uint32_t& status) override { return device_->GetModemStatus(status); }

private:
    std::unique_ptr<CSerial_Device> device_;
    std::chrono::milliseconds delay_;
};
