#include "reading_control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

volatile std::sig_atomic_t g_press_requested = 0;

namespace {

// A flood keeps this much queued: a few slices of the line, so the line never idles.
constexpr std::size_t kFloodQueue = 256;

bool ParseNumber(const std::string& text, double& value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && in.eof();
}

}  // namespace

bool ParseMilliseconds(const std::string& text, std::chrono::milliseconds& value) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number <= 0) {
        return false;
    }
    value = std::chrono::milliseconds(number);
    return true;
}

bool TakeReadingOption(const std::string& name, const std::string& value, ReadingOptions& options,
                       bool& known) {
    known = true;
    if (name == "--nominal") {
        return ParseNumber(value, options.nominal);
    }
    if (name == "--press-every") {
        return ParseMilliseconds(value, options.press_every);
    }
    if (name == "--press") {
        options.press_target = value;
        return !value.empty();
    }
    if (name == "--continuous-every") {
        return ParseMilliseconds(value, options.continuous_every);
    }
    if (name == "--reading-every") {
        return ParseMilliseconds(value, options.reading_every);
    }
    if (name == "--control") {
        options.control_path = value;
        return !value.empty();
    }
    known = false;
    return false;
}

CReading_Control::CReading_Control(const ReadingOptions& options, const PARAM_KV& image, bool kv4)
    : options_(options),
      source_(image, kv4, options.nominal),
      image_(image),
      kv4_(kv4),
      next_press_(SimClock::now() + options.press_every),
      next_reading_(SimClock::now() + options.reading_every) {
    source_.SetContinuousEvery(options.continuous_every);
}

CReading_Control::~CReading_Control() {
    if (control_keeper_ >= 0) {
        close(control_keeper_);
    }
    if (control_ >= 0) {
        close(control_);
    }
}

bool CReading_Control::OpenControl() {
    if (options_.control_path.empty()) {
        return true;
    }
    const char* path = options_.control_path.c_str();
    struct stat existing {};
    if (stat(path, &existing) == 0 ? !S_ISFIFO(existing.st_mode) : mkfifo(path, 0600) != 0) {
        return false;  // never take over a file that is not a FIFO
    }
    control_ = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    control_keeper_ = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return control_ >= 0 && control_keeper_ >= 0;
}

template <typename Make>
SimOutput CReading_Control::Counted(Make make) {
    const std::size_t before = source_.ReadingsMade();
    std::string bytes = make();
    return SimOutput{std::move(bytes), source_.ReadingsMade() - before};
}

SimOutput CReading_Control::Press(const std::string& target, SimClock::time_point now) {
    const int row = target == "all" ? 0 : SimRowOfChannel(image_, kv4_, target);
    if (row == 0 && target != "all") {
        return {};  // no such channel
    }
    return Counted([&] { return source_.Press(row, now); });
}

std::string CReading_Control::ReadControl(SimClock::time_point now) {
    char bytes[512];
    ssize_t count = 0;
    while ((count = read(control_, bytes, sizeof bytes)) > 0) {
        control_pending_.append(bytes, static_cast<std::size_t>(count));
    }
    std::string replies;
    std::size_t end = 0;
    while ((end = control_pending_.find('\n')) != std::string::npos) {
        std::istringstream line(control_pending_.substr(0, end));
        control_pending_.erase(0, end + 1);
        std::string command;
        std::string argument;
        line >> command >> argument;
        if (command == "press") {
            ready_.push_back(Press(argument.empty() ? options_.press_target : argument, now));
        } else if (command == "flood") {
            options_.flood = argument != "off";
        } else if (command == "nominal") {
            double nominal = 0.0;
            if (ParseNumber(argument, nominal)) {
                source_.SetNominal(nominal);
            }
        } else if (command == "count") {
            replies += "count\n";
        } else if (command == "pull-out") {
            pull_out_ = true;
        }
    }
    return replies;
}

std::vector<SimOutput> CReading_Control::Take(SimClock::time_point now, std::size_t queued) {
    std::vector<SimOutput> outputs = std::move(ready_);
    ready_.clear();
    if (g_press_requested != 0) {
        g_press_requested = 0;
        outputs.push_back(Press(options_.press_target, now));
    }
    if (options_.press_every.count() > 0 && now >= next_press_) {
        outputs.push_back(Press(options_.press_target, now));
        next_press_ += options_.press_every;
        if (next_press_ < now) {
            next_press_ = now + options_.press_every;  // after a pause, no burst of presses
        }
    }
    if (options_.reading_every.count() > 0 && now >= next_reading_) {
        outputs.push_back(OneReading());
        next_reading_ += options_.reading_every;
        if (next_reading_ < now) {
            next_reading_ = now + options_.reading_every;
        }
    }
    outputs.push_back(Counted([&] { return source_.Due(now); }));
    std::erase_if(outputs, [](const SimOutput& output) { return output.bytes.empty(); });
    if (options_.flood) {
        for (const SimOutput& output : outputs) {
            queued += output.bytes.size();
        }
        while (queued < kFloodQueue) {
            SimOutput output = Counted([&] { return source_.NextInTurn(); });
            if (output.bytes.empty()) {
                break;  // no channel sends
            }
            queued += output.bytes.size();
            outputs.push_back(std::move(output));
        }
    }
    return outputs;
}

SimClock::time_point CReading_Control::NextDue() const {
    SimClock::time_point next = source_.NextDue();
    if (options_.press_every.count() > 0) {
        next = std::min(next, next_press_);
    }
    if (options_.reading_every.count() > 0) {
        next = std::min(next, next_reading_);
    }
    return next;
}

SimOutput CReading_Control::OneReading() {
    return Counted([&] { return source_.NextInTurn(); });
}
