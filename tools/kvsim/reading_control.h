#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "reading_source.h"

// What makes the simulated interface send readings: a read-switch press every so often, on
// SIGUSR1 or on a line written to the control FIFO, and a flood at the line's full rate.
struct ReadingOptions {
    double nominal = 1.0;
    std::chrono::milliseconds press_every{0};
    std::string press_target = "all";  // a channel letter or number, or "all"
    std::chrono::milliseconds continuous_every = CReading_Source::kDefaultContinuousEvery;
    // A reading of the sending channels in turn every so often, switch or not; 0: none.
    std::chrono::milliseconds reading_every{0};
    std::string control_path;
    bool flood = false;
};

// A positive count of milliseconds, as the options take it; false for anything else.
bool ParseMilliseconds(const std::string& text, std::chrono::milliseconds& value);

// Takes one "--name value" of the readings; false when the name is not one of them or the
// value is malformed (`known` tells which).
bool TakeReadingOption(const std::string& name, const std::string& value, ReadingOptions& options,
                       bool& known);

// Bytes that go out together, and how many readings they hold (a command to the host holds
// none).
struct SimOutput {
    std::string bytes;
    std::size_t readings = 0;
};

// Set by SIGUSR1: press the target's switch.
extern volatile std::sig_atomic_t g_press_requested;

class CReading_Control {
public:
    CReading_Control(const ReadingOptions& options, const PARAM_KV& image, bool kv4);
    ~CReading_Control();
    CReading_Control(const CReading_Control&) = delete;
    CReading_Control& operator=(const CReading_Control&) = delete;

    // Makes the control FIFO when one is asked for; false when it cannot be made.
    bool OpenControl();
    int ControlDescriptor() const { return control_; }
    // Reads the commands written to the FIFO: "press A|3|all", "flood on|off",
    // "nominal X", "count", "pull-out". A reply ("count") is returned for standard output.
    std::string ReadControl(SimClock::time_point now);
    // True once after "pull-out": the adapter is to be pulled out now.
    bool TakePullOut() {
        const bool asked = pull_out_;
        pull_out_ = false;
        return asked;
    }

    void SetImage(const PARAM_KV& image) {
        image_ = image;
        source_.SetImage(image);
    }
    // The readings due now, one text each. `queued` is what waits to go out already; a flood
    // keeps that short so that answers are not held up for long.
    std::vector<SimOutput> Take(SimClock::time_point now, std::size_t queued);
    SimClock::time_point NextDue() const;
    bool Flooding() const { return options_.flood; }
    // One reading of the sending channels in turn, now.
    SimOutput OneReading();

private:
    SimOutput Press(const std::string& target, SimClock::time_point now);
    // Runs `make` and counts the readings it made.
    template <typename Make>
    SimOutput Counted(Make make);

    ReadingOptions options_;
    CReading_Source source_;
    PARAM_KV image_;
    bool kv4_;
    SimClock::time_point next_press_;
    SimClock::time_point next_reading_;
    int control_ = -1;
    int control_keeper_ = -1;  // our own writer, so the FIFO never reads as ended
    std::string control_pending_;
    bool pull_out_ = false;
    std::vector<SimOutput> ready_;
};
