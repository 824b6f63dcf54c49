#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "kv_simulator.h"
#include "pty_port.h"
#include "reading_control.h"

// How the line behaves around the interface's answers and on the way to the program.
struct LineOptions {
    // Readings go on while the interface answers commands at its host link; an answer goes out
    // after the reading on the line. Without it, a command stops the readings for a while.
    bool readings_in_exchanges = false;
    // One reading goes out between "<@:B" and the identification line.
    bool reading_in_reply = false;
    // Bytes reach the program in batches this far apart, as a USB adapter's latency timer
    // delivers them; 0: as they leave the line.
    std::chrono::milliseconds latency{0};
    // After the adapter is pulled out, its link comes back this much later at a new
    // pseudo-terminal; 0: it stays out and the run ends.
    std::chrono::milliseconds back_after{0};
};

// Set by SIGTERM and SIGINT: the run ends.
extern volatile std::sig_atomic_t g_stop;

// The simulator's loop: commands in from the pseudo-terminal, answers and readings out at the
// pace of the line.
class CSim_Runner {
public:
    using Clock = std::chrono::steady_clock;

    CSim_Runner(CPty_Port& port, CKv_Simulator& simulator, CReading_Control& readings,
                const LineOptions& line, std::ofstream& log);

    // Until stopped, hung up on purpose, or pulled out for good; the exit status.
    int Run();

private:
    // Bytes that go out together: an answer, or readings.
    struct Packet {
        std::vector<uint8_t> bytes;
        std::size_t readings = 0;
        std::size_t sent = 0;
        Clock::duration byte_time{};  // of the line it goes out at
    };

    int PollTimeout() const;
    void QueueReadings();
    void PrintCount();
    void Receive();
    // Readings queued that have not begun to go out are dropped; a reading on the line ends.
    void DropWaitingReadings(bool keep_the_one_on_the_line);
    void Queue(std::vector<uint8_t> bytes, std::size_t readings, const SimLine& line);
    std::size_t Queued() const;
    // Sends the slice that is due. False when the line has gone dead.
    bool SendDue();
    // Hands bytes that left the line to the program: at once, or at the adapter's next batch.
    void Deliver(const uint8_t* bytes, std::size_t count);
    void FlushBatch();
    // The adapter goes: what is on its way is lost. False when it stays out.
    bool PullOut();
    void Log(const std::string& line);
    void LogSimulator();

    CPty_Port& port_;
    CKv_Simulator& simulator_;
    CReading_Control& readings_;
    LineOptions line_;
    PARAM_KV image_;
    Clock::time_point last_received_{};
    std::size_t readings_sent_ = 0;
    std::size_t readings_lost_ = 0;
    std::ofstream& log_;
    Clock::time_point start_;
    std::deque<Packet> output_;
    Clock::time_point next_send_{};
    std::size_t sent_total_ = 0;
    bool hang_up_ = false;
    std::size_t hang_up_after_ = 0;
    bool pull_out_ = false;
    std::size_t pull_out_after_ = 0;
    Clock::time_point back_at_ = Clock::time_point::max();  // while pulled out
    std::vector<uint8_t> batch_;                            // in the adapter, not delivered yet
    Clock::time_point next_batch_{};
};
