/*
 * Runs one thread per probe, each trying the candidate settings in order until one answers or the
 * probe is stopped. Answers, faults, stop flags, the running count and the failure count all sit
 * under lock_. changed_ is signalled on each recorded failure and on each thread's end, so
 * WaitForEnd can return early. A probe that answers stops every probe above it; Result then picks
 * the lowest-index answer unless Cancel was called.
 */
#include "comm/side_by_side_level.h"

CSide_By_Side_Level::CSide_By_Side_Level(std::vector<std::unique_ptr<CKv_Probe>> probes,
                                         std::vector<PortSettings> candidates, int model)
    : probes_(std::move(probes)),
      candidates_(std::move(candidates)),
      model_(model),
      answered_(probes_.size(), kNone),
      faults_(probes_.size()),
      stopped_(probes_.size(), false),
      running_(probes_.size()) {
    threads_.reserve(probes_.size());
    for (std::size_t index = 0; index < probes_.size(); ++index) {
        // Threads start last, once every per-probe vector is sized, since RunProbe indexes them at
        // once.
        threads_.emplace_back(&CSide_By_Side_Level::RunProbe, this, index);
    }
}

CSide_By_Side_Level::~CSide_By_Side_Level() {
    // Cancel marks every probe stopped and interrupts it before the joins.
    Cancel();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void CSide_By_Side_Level::RunProbe(std::size_t index) {
    CKv_Probe& probe = *probes_[index];
    for (std::size_t candidate = 0; candidate < candidates_.size(); ++candidate) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            if (stopped_[index]) {
                break;
            }
        }
        PortSettings settings = candidates_[candidate];
        settings.port = probe.Port();
        // Identify runs without the lock, so other probes and Cancel proceed meanwhile; a stop set
        // during it is seen only after it returns.
        const bool answered = probe.Identify(settings, model_);
        const SerialFault fault = answered ? SerialFault{} : probe.LastFault();
        std::lock_guard<std::mutex> lock(lock_);
        if (answered) {
            answered_[index] = candidate;
            StopAbove(index);
            break;
        }
        // A failure that ends after this probe was stopped is not recorded, so a candidate cut
        // short never appears in Faults or the failure count.
        if (!stopped_[index]) {
            faults_[index].push_back(fault);
            ++failures_;
            changed_.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(lock_);
    // Reached on every way out of the loop, whether exhausted, answered or stopped, so running_
    // reaches zero only after all threads have finished their work.
    --running_;
    changed_.notify_all();
}

void CSide_By_Side_Level::StopAbove(std::size_t index) {
    for (std::size_t above = index + 1; above < probes_.size(); ++above) {
        if (!stopped_[above]) {
            stopped_[above] = true;
            probes_[above]->Interrupt();
        }
    }
}

bool CSide_By_Side_Level::WaitForEnd(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(lock_);
    const int failures = failures_;
    // The failure count is taken before waiting, so any failure recorded during the wait ends it
    // early.
    changed_.wait_for(lock, limit, [&] { return running_ == 0 || failures_ != failures; });
    return running_ == 0;
}

void CSide_By_Side_Level::Cancel() {
    std::lock_guard<std::mutex> lock(lock_);
    cancelled_ = true;
    for (std::size_t index = 0; index < probes_.size(); ++index) {
        if (!stopped_[index]) {
            stopped_[index] = true;
            probes_[index]->Interrupt();
        }
    }
}

int CSide_By_Side_Level::Failures() const {
    std::lock_guard<std::mutex> lock(lock_);
    return failures_;
}

CSide_By_Side_Level::Winner CSide_By_Side_Level::Result() const {
    std::lock_guard<std::mutex> lock(lock_);
    if (cancelled_) {
        return {};  // a lower port may have been cut short
    }
    for (std::size_t index = 0; index < answered_.size(); ++index) {
        if (answered_[index] != kNone) {
            // For example, if probes 1 and 3 answered with candidates 2 and 0, the result is probe
            // 1, candidate 2.
            return {true, index, answered_[index]};
        }
    }
    return {};
}
