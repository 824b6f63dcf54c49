#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/kv_link.h"
#include "platform/serial_fault.h"
#include "setup/port_settings.h"

// One level of the interface search, one baud rate, on every usable port at once: each probe
// tries the level's parameter sets in order on a thread of its own and stops at the first that
// answers. The winner is the lowest port that answered, with its first parameter set that
// answered: the candidate the one-at-a-time order reaches first. Once a port has answered,
// the ports above it are stopped; those below it run on, since one of them may yet answer.
class CSide_By_Side_Level {
public:
    // `candidates` are the level's settings in the order to try, their port numbers ignored;
    // `probes` go in increasing port order.
    CSide_By_Side_Level(std::vector<std::unique_ptr<CKv_Probe>> probes,
                        std::vector<PortSettings> candidates, int model);
    // Stops every probe that still runs and waits for it.
    ~CSide_By_Side_Level();
    CSide_By_Side_Level(const CSide_By_Side_Level&) = delete;
    CSide_By_Side_Level& operator=(const CSide_By_Side_Level&) = delete;

    // Waits at most `limit`, less when a candidate fails meanwhile; true once every probe has
    // ended.
    bool WaitForEnd(std::chrono::milliseconds limit);
    // Stops every probe at once; the level then has no winner.
    void Cancel();
    // Candidates that failed so far, over all ports.
    int Failures() const;

    struct Winner {
        bool found = false;
        std::size_t probe = 0;      // index into the probes
        std::size_t candidate = 0;  // index into the candidates
    };
    // After WaitForEnd has returned true.
    Winner Result() const;
    CKv_Probe& Probe(std::size_t index) { return *probes_[index]; }
    std::size_t ProbeCount() const { return probes_.size(); }
    // Why each of a probe's failed candidates failed, in the order they were tried. A
    // candidate cut short by a stop is not among them.
    const std::vector<SerialFault>& Faults(std::size_t probe) const { return faults_[probe]; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void RunProbe(std::size_t index);
    // With the lock held: stops the probes above `index`.
    void StopAbove(std::size_t index);

    std::vector<std::unique_ptr<CKv_Probe>> probes_;
    std::vector<PortSettings> candidates_;
    int model_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::size_t> answered_;  // per probe: the candidate that answered, or kNone
    std::vector<std::vector<SerialFault>> faults_;
    std::vector<bool> stopped_;
    std::size_t running_ = 0;
    int failures_ = 0;
    bool cancelled_ = false;
    std::vector<std::thread> threads_;
};
