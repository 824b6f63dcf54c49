#include "sim_runner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

volatile std::sig_atomic_t g_stop = 0;

namespace {

using Clock = CSim_Runner::Clock;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
// Output leaves in slices of this length of line time, as a UART would send it.
constexpr std::chrono::milliseconds kOutputSlice{5};
// After a command the interface answers and sends no reading for this long: long enough for
// the banner and the quiet time the program waits for after it.
constexpr std::chrono::milliseconds kCommandQuiet{3000};
// What the host's input queue holds before bytes are lost (a tty keeps 4096).
constexpr std::size_t kHostRoom = 4000;
// How often a flood that has nowhere to go looks again: the program's side may have been
// opened again, or set to the host link, which the pseudo-terminal does not announce.
constexpr std::chrono::milliseconds kFloodLook{20};

// Time one byte takes on the line: start bit, data bits, parity bit, stop bits.
Clock::duration ByteTime(const SimLine& line) {
    const int bits = 1 + line.data_bits + (line.parity == 'N' ? 0 : 1) + line.stop_bits;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(bits) / static_cast<double>(line.baud)));
}

}  // namespace

CSim_Runner::CSim_Runner(CPty_Port& port, CKv_Simulator& simulator, CReading_Control& readings,
                         const LineOptions& line, std::ofstream& log)
    : port_(port),
      simulator_(simulator),
      readings_(readings),
      line_(line),
      image_(simulator.Image()),
      log_(log),
      start_(Clock::now()) {}

int CSim_Runner::Run() {
    while (g_stop == 0) {
        pollfd fds[2] = {{port_.Descriptor(), POLLIN, 0},
                         {readings_.ControlDescriptor(), POLLIN, 0}};
        const int result = poll(fds, fds[1].fd >= 0 ? 2 : 1, PollTimeout());
        if (result < 0 && errno != EINTR) {
            return kExitFailure;
        }
        if (result > 0 && (fds[0].revents & POLLIN) != 0) {
            Receive();
        }
        if (result > 0 && fds[1].fd >= 0 && (fds[1].revents & POLLIN) != 0) {
            if (!readings_.ReadControl(Clock::now()).empty()) {
                PrintCount();
            }
            if (readings_.TakePullOut() && port_.PluggedIn() && !PullOut()) {
                break;  // pulled out for good
            }
        }
        if (!port_.PluggedIn() && Clock::now() >= back_at_) {
            back_at_ = Clock::time_point::max();
            Log(port_.PlugIn() ? "adapter plugged in again at " + port_.DevicePath()
                               : "adapter cannot be plugged in again");
        }
        QueueReadings();
        if (!SendDue()) {
            break;  // hung up on purpose, or pulled out for good
        }
    }
    PrintCount();
    return kExitOk;
}

int CSim_Runner::PollTimeout() const {
    if (pull_out_ && sent_total_ >= pull_out_after_) {
        return 0;  // the answer went out up to where the adapter goes
    }
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = readings_.NextDue();
    if (!output_.empty()) {
        wake = std::min(wake, next_send_);
    } else if (readings_.Flooding()) {
        wake = std::min(wake, now + kFloodLook);
    }
    if (!batch_.empty()) {
        wake = std::min(wake, next_batch_);
    }
    wake = std::min(wake, back_at_);
    if (wake == Clock::time_point::max()) {
        return -1;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    return wait.count() < 0 ? 0 : static_cast<int>(std::min<long>(wait.count(), 60000));
}

std::size_t CSim_Runner::Queued() const {
    std::size_t queued = batch_.size();
    for (const Packet& packet : output_) {
        queued += packet.bytes.size() - packet.sent;
    }
    return queued;
}

void CSim_Runner::Queue(std::vector<uint8_t> bytes, std::size_t readings, const SimLine& line) {
    if (bytes.empty()) {
        return;
    }
    if (output_.empty()) {
        next_send_ = Clock::now();
    }
    output_.push_back(Packet{std::move(bytes), readings, 0, ByteTime(line)});
}

// Readings go out at the host link, as the interface sends them; a reading that the host has
// no room for is lost, as on a real line.
void CSim_Runner::QueueReadings() {
    const Clock::time_point now = Clock::now();
    std::vector<SimOutput> outputs = readings_.Take(now, Queued());
    const bool line_free =
        simulator_.Line() == simulator_.HostLink() && port_.SettingsMatch(simulator_.Line()) &&
        (line_.readings_in_exchanges || now - last_received_ >= kCommandQuiet) && !hang_up_;
    for (SimOutput& output : outputs) {
        if (!line_free || port_.HostQueued() + Queued() + output.bytes.size() > kHostRoom) {
            readings_lost_ += output.readings;
            continue;
        }
        Queue(std::vector<uint8_t>(output.bytes.begin(), output.bytes.end()), output.readings,
              simulator_.Line());
    }
}

void CSim_Runner::PrintCount() {
    std::printf("kvsim: %zu readings sent, %zu lost\n", readings_sent_, readings_lost_);
    std::fflush(stdout);
}

void CSim_Runner::DropWaitingReadings(bool keep_the_one_on_the_line) {
    std::deque<Packet> kept;
    for (Packet& packet : output_) {
        const bool on_the_line = keep_the_one_on_the_line && packet.sent > 0;
        if (packet.readings == 0 || on_the_line) {
            kept.push_back(std::move(packet));
        }
    }
    output_.swap(kept);
}

void CSim_Runner::Receive() {
    uint8_t bytes[4096];
    const ssize_t count = read(port_.Descriptor(), bytes, sizeof bytes);
    if (count <= 0) {
        return;
    }
    const auto size = static_cast<std::size_t>(count);
    // As a UART: bytes sent at other settings are noise, not commands.
    if (!port_.SettingsMatch(simulator_.Line())) {
        simulator_.ReceiveNoise();
        Log(std::to_string(size) + " bytes at " + port_.SettingsText() + " ignored (port at " +
            SimLineText(simulator_.Line()) + ")");
        return;
    }
    last_received_ = Clock::now();
    // A command stops the readings that are not on the line yet; without readings in
    // exchanges, the one on the line too.
    DropWaitingReadings(line_.readings_in_exchanges);
    std::vector<uint8_t> answer = simulator_.Receive(bytes, size);
    if (std::memcmp(&image_, &simulator_.Image(), sizeof image_) != 0) {
        image_ = simulator_.Image();
        readings_.SetImage(image_);  // an accepted setup: readings follow it
    }
    LogSimulator();
    // Where the answer about to be queued begins in the count of bytes sent.
    const std::size_t answer_starts = sent_total_ + Queued() - batch_.size();
    if (simulator_.HangUpPending() && !hang_up_) {
        hang_up_ = true;
        hang_up_after_ = answer_starts + simulator_.HangUpAt();
    }
    std::size_t pull_out_at = 0;
    if (simulator_.TakePullOut(pull_out_at) && !pull_out_) {
        pull_out_ = true;
        pull_out_after_ = answer_starts + pull_out_at;
    }
    if (simulator_.TakeIdentified() && line_.reading_in_reply) {
        SimOutput reading = readings_.OneReading();
        Log("a reading goes out before the identification");
        Queue(std::vector<uint8_t>(reading.bytes.begin(), reading.bytes.end()), reading.readings,
              simulator_.Line());
    }
    Queue(std::move(answer), 0, simulator_.Line());
}

bool CSim_Runner::SendDue() {
    const Clock::time_point now = Clock::now();
    if (!batch_.empty() && now >= next_batch_) {
        FlushBatch();
    }
    if (hang_up_ && sent_total_ >= hang_up_after_) {
        FlushBatch();
        Log("line hung up");
        port_.HangUp();
        return false;
    }
    if (pull_out_ && sent_total_ >= pull_out_after_) {
        return PullOut();
    }
    if (output_.empty() || now < next_send_) {
        return true;
    }
    Packet& front = output_.front();
    std::size_t slice = std::max<std::size_t>(1, kOutputSlice / front.byte_time);
    slice = std::min(slice, front.bytes.size() - front.sent);
    if (hang_up_) {
        slice = std::min(slice, hang_up_after_ - sent_total_);
    }
    if (pull_out_) {
        slice = std::min(slice, pull_out_after_ - sent_total_);
    }
    const uint8_t* bytes = front.bytes.data() + front.sent;
    std::size_t left = 0;
    if (line_.latency.count() > 0) {
        Deliver(bytes, slice);
        left = slice;
    } else {
        const ssize_t written = write(port_.Descriptor(), bytes, slice);
        left = written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    front.sent += left;
    sent_total_ += left;
    next_send_ += front.byte_time * static_cast<long>(left);
    if (front.sent == front.bytes.size()) {
        readings_sent_ += front.readings;
        output_.pop_front();
    }
    return true;
}

void CSim_Runner::Deliver(const uint8_t* bytes, std::size_t count) {
    if (batch_.empty()) {
        // The adapter's timer runs from the start: the batch goes at its next tick.
        const auto since = Clock::now() - start_;
        const auto ticks = since / line_.latency + 1;
        next_batch_ = start_ + ticks * line_.latency;
    }
    batch_.insert(batch_.end(), bytes, bytes + count);
}

void CSim_Runner::FlushBatch() {
    std::size_t done = 0;
    while (done < batch_.size()) {
        const ssize_t written =
            write(port_.Descriptor(), batch_.data() + done, batch_.size() - done);
        if (written <= 0) {
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    batch_.clear();
}

bool CSim_Runner::PullOut() {
    // What left the line before the adapter went reaches the program; the rest is lost.
    FlushBatch();
    output_.clear();
    pull_out_ = false;
    Log("adapter pulled out");
    simulator_.LineLost();
    LogSimulator();
    if (!port_.PullOut(simulator_.HostLink())) {
        Log("no new device for the adapter");
        return false;
    }
    if (line_.back_after.count() <= 0) {
        return false;
    }
    back_at_ = Clock::now() + line_.back_after;
    return true;
}

void CSim_Runner::LogSimulator() {
    for (const std::string& line : simulator_.TakeLog()) {
        Log(line);
    }
}

void CSim_Runner::Log(const std::string& line) {
    if (!log_.is_open()) {
        return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%9.3f ", seconds);
    log_ << stamp << line << '\n' << std::flush;
}
