#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/serial_device.h"
#include "support/wake_wait.h"

// A serial device that records what the driver asks of it and replays scripted input.
// The driver's writer thread and the test thread both touch it, so everything is locked.
class CFake_Serial_Device final : public CSerial_Device {
public:
    struct Record {
        std::vector<std::string> calls;  // "open PATH", "line", "dtr 1", "rts 0", "close"...
        std::vector<SerialLine> lines;
        std::vector<std::size_t> written_at_line;  // bytes written when each line was applied
        std::vector<uint8_t> written;
        bool dtr = false;
        bool rts = false;
    };
    // Shared with the test after the device has moved into the driver.
    struct State {
        std::mutex mutex;
        Record record;
        std::deque<uint8_t> input;
        bool exists = true;
        // Open and Probe fail with this fault when it has a kind (as if the device existed
        // but refused); ApplyLine fails with line_fault likewise.
        SerialFault open_fault;
        SerialFault line_fault;
        bool fail_writes = false;
        // What a failed write reports as its reason.
        SerialFault write_fault = MakeFault(SerialFaultKind::kSystemError, SerialStep::kWrite, EIO);
        bool stall_writes = false;  // the line never takes a byte
        // Writes that would carry the total past this many bytes fail.
        std::size_t fail_after = SIZE_MAX;
        // A write that begins with the first text is answered with the second, as input.
        std::vector<std::pair<std::string, std::string>> replies;
        // The write that begins with this text fails, and every write after it.
        std::string fail_from;
        // Written bytes from index echo_from up to echo_to come back as input.
        std::size_t echo_from = 0;
        std::size_t echo_to = 0;
        // Once this many bytes are written in all, the bytes join the input: an answer to a
        // command.
        std::vector<std::pair<std::size_t, std::vector<uint8_t>>> answers;
        bool open = false;
    };

    explicit CFake_Serial_Device(State& state) : state_(state) {}

    bool Open(const std::string& path) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.record.calls.push_back("open " + path);
        state_.open = Opens(path);
        return state_.open;
    }
    bool Probe(const std::string& path) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.record.calls.push_back("probe " + path);
        return Opens(path);
    }
    const SerialFault& LastFault() const override { return fault_; }
    const SerialFault& WriteFault() const override { return write_fault_; }
    void Close() override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.record.calls.push_back("close");
        state_.open = false;
    }
    bool ApplyLine(const SerialLine& line) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.record.calls.push_back("line");
        state_.record.lines.push_back(line);
        state_.record.written_at_line.push_back(state_.record.written.size());
        if (state_.line_fault.Failed()) {
            fault_ = state_.line_fault;
            return false;
        }
        return true;
    }
    std::size_t InputCount() override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        return state_.input.size();
    }
    std::size_t OutputCount() override { return 0; }
    bool DrainOutput() override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.record.calls.push_back("drain");
        return true;
    }
    long Read(uint8_t* buffer, std::size_t size) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        std::size_t count = 0;
        while (count < size && !state_.input.empty()) {
            buffer[count++] = state_.input.front();
            state_.input.pop_front();
        }
        return static_cast<long>(count);
    }
    long Write(const uint8_t* bytes, std::size_t size) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        std::vector<uint8_t>& written = state_.record.written;
        const std::string text(bytes, bytes + size);
        if (!state_.fail_from.empty() && text.starts_with(state_.fail_from)) {
            state_.fail_writes = true;
        }
        if (state_.fail_writes || written.size() + size > state_.fail_after) {
            write_fault_ = state_.write_fault;
            return -1;
        }
        for (const auto& [command, reply] : state_.replies) {
            if (text.starts_with(command)) {
                state_.input.insert(state_.input.end(), reply.begin(), reply.end());
            }
        }
        for (std::size_t i = 0; i < size; ++i) {
            if (written.size() >= state_.echo_from && written.size() < state_.echo_to) {
                state_.input.push_back(bytes[i]);
            }
            written.push_back(bytes[i]);
        }
        std::erase_if(state_.answers, [this, &written](const auto& answer) {
            if (written.size() < answer.first) {
                return false;
            }
            state_.input.insert(state_.input.end(), answer.second.begin(), answer.second.end());
            return true;
        });
        return static_cast<long>(size);
    }
    SerialWait WaitReadable(std::chrono::milliseconds timeout) override {
        // Input may come from the writer's thread (a reply): look again every few ms.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(state_.mutex);
                if (!state_.input.empty()) {
                    return SerialWait::kReady;
                }
            }
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) {
                return SerialWait::kTimedOut;
            }
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(left, kInputLook));
        }
    }
    SerialWait WaitWritable(const CWake_Signal& wake) override {
        // A stalled line takes nothing until the test lets it go or the driver wakes the writer.
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(state_.mutex);
                if (!state_.stall_writes) {
                    return SerialWait::kReady;
                }
            }
            if (WaitForWake(wake, std::chrono::milliseconds(kStallLookMs))) {
                return SerialWait::kWoken;
            }
        }
    }
    void FlushInput() override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.record.calls.push_back("flush input");
        state_.input.clear();
    }
    void FlushOutput() override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.record.calls.push_back("flush output");
    }
    bool SetModemLine(ModemLine line, bool raised) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        const char* name = line == ModemLine::kDtr ? "dtr" : "rts";
        state_.record.calls.push_back(std::string(name) + (raised ? " 1" : " 0"));
        (line == ModemLine::kDtr ? state_.record.dtr : state_.record.rts) = raised;
        return true;
    }
    bool GetModemStatus(uint32_t& status) override {
        status = kModemCtsOn | kModemDsrOn;
        return true;
    }

private:
    static constexpr int kStallLookMs = 10;
    static constexpr std::chrono::milliseconds kInputLook{5};

    // Under the lock.
    bool Opens(const std::string& path) {
        fault_ = SerialFault{};
        if (!state_.exists) {
            fault_ = MakeFault(SerialFaultKind::kDeviceMissing, SerialStep::kOpen, ENOENT, path);
        } else if (state_.open_fault.Failed()) {
            fault_ = state_.open_fault;
        }
        return !fault_.Failed();
    }

    SerialFault fault_;
    SerialFault write_fault_;  // the writer's thread's own
    State& state_;
};
