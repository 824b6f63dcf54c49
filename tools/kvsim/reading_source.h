#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "setup/param_kv.h"

// The readings the interface sends at its host link: a reading per channel, formatted as its
// row of the setup says, for presses of the read switches. Written from the description of the
// interface's output, apart from the program's own formatting and decoding, so that a test of
// one against the other checks both.

using SimClock = std::chrono::steady_clock;

// The text one reading of a row goes out as, end of packet included; empty for a row that
// sends nothing (hidden on the model, disabled or a chained interface).
std::string SimReadingText(const PARAM_KV& image, bool kv4, int row, double value);
// The row of a channel named by its letter ("A") or number ("1"); 0 when no row has it.
int SimRowOfChannel(const PARAM_KV& image, bool kv4, const std::string& name);

class CReading_Source {
public:
    static constexpr std::chrono::milliseconds kDefaultContinuousEvery{100};
    static constexpr std::chrono::milliseconds kCustomWait{500};  // "w" of a custom sequence

    CReading_Source(const PARAM_KV& image, bool kv4, double nominal);

    // After a setup is accepted: readings follow the new one, and what ran stops.
    void SetImage(const PARAM_KV& image);
    void SetNominal(double nominal);
    void SetContinuousEvery(std::chrono::milliseconds every) { continuous_every_ = every; }

    // A press of a row's read switch; row 0 presses every switch. Returns what goes out now.
    std::string Press(int row, SimClock::time_point now);
    // What continuous reading and running sequences send by `now`.
    std::string Due(SimClock::time_point now);
    // When Due next has something to send; max() when nothing runs.
    SimClock::time_point NextDue() const;
    // The next reading of the enabled channels in turn, for a flood.
    std::string NextInTurn();
    // Readings in the texts returned so far.
    std::size_t ReadingsMade() const { return readings_made_; }

private:
    struct Sequence {
        int row = 0;                  // whose switch runs it
        std::size_t position = 0;     // next letter of the sequence
        bool paused = false;          // at "p": waits for the next press
        SimClock::time_point resume;  // at "w": runs again then
    };

    std::string Reading(int row);
    std::string AllReadings();
    std::string RunSequence(Sequence& sequence, SimClock::time_point now);
    std::string PressOne(int row, SimClock::time_point now);
    // Continuous reading of a row (0: of all) on or off.
    std::string Toggle(int row, SimClock::time_point now);
    void DropFinished(SimClock::time_point now);
    bool Sends(int row) const;

    PARAM_KV image_;
    bool kv4_;
    double nominal_;
    std::vector<double> walk_;
    std::mt19937 random_{20261212u};
    std::chrono::milliseconds continuous_every_ = kDefaultContinuousEvery;
    // Continuous reading: per row, and row 0 for "on all"; next time each is due.
    std::vector<bool> continuous_;
    std::vector<SimClock::time_point> continuous_next_;
    std::vector<Sequence> sequences_;
    int turn_ = 0;
    std::size_t readings_made_ = 0;
};
