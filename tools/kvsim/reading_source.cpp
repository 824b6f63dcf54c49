#include "reading_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "setup/code_tables.h"

namespace {

constexpr int kExpansionRow = kRowCount;  // the last row
// The random walk: steps of at most this size, pulled back towards the nominal value.
constexpr double kWalkStep = 0.0004;
constexpr double kWalkPull = 0.05;

std::string Printf(const char* format, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A blank in the first place of a two-digit channel number becomes "0".
std::string ZeroAt(std::string text, std::size_t place) {
    if (place < text.size() && text[place] == ' ') {
        text[place] = '0';
    }
    return text;
}

bool Shown(int row, bool kv4) {
    return !kv4 || row <= 4 || row == kExpansionRow;
}

int ChannelOf(const PARAM_KV& image, bool kv4, int row) {
    const int place = kv4 && row == kExpansionRow ? 5 : row;
    return image.start_channel + place - 1;
}

std::string Field(const uint8_t* bytes, std::size_t width) {
    const void* end = std::memchr(bytes, 0, width - 1);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const uint8_t*>(end) - bytes) : width - 1;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

std::string Measurement(int format, int channel, double value) {
    switch (format) {
        case kFormatLeft:
            return Printf("%.4f", value);
        case kFormatRight:
            return Printf("%10.4f", value).substr(0, 10);
        case kFormatMux10:
            return ZeroAt(Printf("%2dA%+09.4f", channel, value), 0);
        case kFormatSmPrint:
            return ZeroAt(Printf("2374,%10.4f,inch ,%2d", channel, value), 22);
        case kFormatMig:
            return Printf("%d:%+08.4f", channel, value);
        default:
            return {};
    }
}

std::string IdText(const PARAM_KV& image, int kind, int channel) {
    if (kind == kChanIdLetter && image.start_channel <= kMaxLetterStartChannel) {
        return std::string(1, static_cast<char>('A' + channel - 1));
    }
    if (kind == kChanIdNumber || kind == kChanIdLetter) {
        return ZeroAt(Printf("%2d", channel), 0);
    }
    return kind == kChanIdNone ? std::string() : std::string("???");
}

// The end-of-packet bytes are kvsim's own copy of the record's table, kept apart on purpose:
// the program decodes readings by its table, so a wrong entry cannot hide in both.
std::string EndOfPacket(int code) {
    static const char* const kEnds[] = {"", "\r", "\r\n", "\t"};
    return code >= 0 && code <= 3 ? kEnds[code] : "";
}

}  // namespace

std::string SimReadingText(const PARAM_KV& image, bool kv4, int row, double value) {
    const int i = row - 1;
    if (!Shown(row, kv4) || image.gage_type[i] == kGageDisabled ||
        image.gage_type[i] == kGageChain) {
        return {};
    }
    const int channel = ChannelOf(image, kv4, row);
    const int format = image.meas_format[i];
    const std::string meas = Measurement(format, channel, value);
    const std::string id = IdText(image, image.chan_id_kind[i], channel);
    const std::string label = Field(image.chan_label[i], sizeof image.chan_label[i]);
    std::string text;
    if (image.output_order[i] == 6) {
        static const char* const kSeparators[] = {",", "\t", " "};
        const int separator_code = image.custom_separator[i];
        const std::string separator = separator_code <= 2 ? kSeparators[separator_code] : "???";
        for (int k = 0; k < 3; ++k) {
            const int field = image.custom_fields[i][k];
            const std::string part = field == 0   ? ""
                                     : field == 1 ? meas
                                     : field == 2 ? id
                                     : field == 3 ? label
                                                  : "???";
            if (!part.empty()) {
                text += (text.empty() ? "" : separator) + part;
            }
        }
    } else if (format <= 1) {
        switch (image.output_order[i]) {
            case 1:
                text = id + "," + meas;
                break;
            case 2:
                text = meas + "," + id;
                break;
            case 3:
                text = label + "," + meas;
                break;
            case 4:
                text = meas + "," + label;
                break;
            default:
                text = meas;
                break;
        }
    } else {
        text = meas;
    }
    return text + EndOfPacket(image.eop_code[i]);
}

int SimRowOfChannel(const PARAM_KV& image, bool kv4, const std::string& name) {
    int channel = 0;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        channel = name[0] - 'A' + 1;
    } else if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
               name.size() <= 3) {
        channel = std::stoi(name);
    }
    for (int row = 1; row <= kRowCount; ++row) {
        if (Shown(row, kv4) && ChannelOf(image, kv4, row) == channel) {
            return row;
        }
    }
    return 0;
}

CReading_Source::CReading_Source(const PARAM_KV& image, bool kv4, double nominal)
    : image_(image), kv4_(kv4), nominal_(nominal) {
    SetImage(image);
}

void CReading_Source::SetImage(const PARAM_KV& image) {
    image_ = image;
    walk_.assign(kRowCount + 1, nominal_);
    continuous_.assign(kRowCount + 1, false);
    continuous_next_.assign(kRowCount + 1, SimClock::time_point{});
    sequences_.clear();
}

void CReading_Source::SetNominal(double nominal) {
    nominal_ = nominal;
    walk_.assign(kRowCount + 1, nominal_);
}

bool CReading_Source::Sends(int row) const {
    return !SimReadingText(image_, kv4_, row, 0.0).empty();
}

std::string CReading_Source::Reading(int row) {
    double& value = walk_[static_cast<std::size_t>(row)];
    std::uniform_real_distribution<double> step(-kWalkStep, kWalkStep);
    value += step(random_) - kWalkPull * (value - nominal_);
    std::string text = SimReadingText(image_, kv4_, row, value);
    if (!text.empty()) {
        ++readings_made_;
    }
    return text;
}

std::string CReading_Source::AllReadings() {
    std::string text;
    for (int row = 1; row <= kRowCount; ++row) {
        text += Reading(row);
    }
    return text;
}

std::string CReading_Source::Toggle(int row, SimClock::time_point now) {
    const auto k = static_cast<std::size_t>(row);
    continuous_[k] = !continuous_[k];
    continuous_next_[k] = now + continuous_every_;
    if (!continuous_[k]) {
        return {};
    }
    return row == 0 ? AllReadings() : Reading(row);  // the first reading at the press
}

std::string CReading_Source::RunSequence(Sequence& sequence, SimClock::time_point now) {
    const std::string letters =
        Field(image_.read_switch_text[sequence.row - 1], sizeof image_.read_switch_text[0]);
    std::string text;
    sequence.paused = false;
    while (sequence.position < letters.size()) {
        const char step = letters[sequence.position++];
        if (step == 'p') {
            sequence.paused = true;
            return text;
        }
        if (step == 'w') {
            sequence.resume = now + kCustomWait;
            return text;
        }
        if (const int row = SimRowOfChannel(image_, kv4_, std::string(1, step)); row != 0) {
            text += Reading(row);
        }
    }
    sequence.position = letters.size();  // done
    return text;
}

std::string CReading_Source::PressOne(int row, SimClock::time_point now) {
    if (row == kExpansionRow) {
        return Reading(row);  // no switch of its own: the press reads it once
    }
    switch (image_.read_switch[row - 1]) {
        case 0:
            return Reading(row);
        case 1:
            return Toggle(row, now);
        case 2:
            return AllReadings();
        case 3:
            return Toggle(0, now);
        case 4: {
            auto running = std::find_if(sequences_.begin(), sequences_.end(),
                                        [row](const Sequence& s) { return s.row == row; });
            if (running == sequences_.end()) {
                sequences_.push_back(Sequence{row, 0, false, now});
                running = sequences_.end() - 1;
            } else if (!running->paused) {
                return {};  // a running sequence ignores the switch until it pauses
            }
            return RunSequence(*running, now);
        }
        case 5:
            return Field(image_.read_switch_text[row - 1], sizeof image_.read_switch_text[0]);
        default:
            return {};
    }
}

std::string CReading_Source::Press(int row, SimClock::time_point now) {
    std::string text;
    for (int r = 1; r <= kRowCount; ++r) {
        if ((row == 0 || row == r) && Sends(r)) {
            text += PressOne(r, now);
        }
    }
    DropFinished(now);
    return text;
}

std::string CReading_Source::Due(SimClock::time_point now) {
    std::string text;
    for (int row = 0; row <= kRowCount; ++row) {
        const auto k = static_cast<std::size_t>(row);
        while (continuous_[k] && continuous_next_[k] <= now) {
            text += row == 0 ? AllReadings() : Reading(row);
            continuous_next_[k] += continuous_every_;
        }
    }
    for (Sequence& sequence : sequences_) {
        if (!sequence.paused && sequence.resume <= now) {
            text += RunSequence(sequence, now);
        }
    }
    DropFinished(now);
    return text;
}

void CReading_Source::DropFinished(SimClock::time_point now) {
    std::erase_if(sequences_, [&](const Sequence& s) {
        const std::string letters =
            Field(image_.read_switch_text[s.row - 1], sizeof image_.read_switch_text[0]);
        return !s.paused && s.resume <= now && s.position >= letters.size();
    });
}

SimClock::time_point CReading_Source::NextDue() const {
    SimClock::time_point next = SimClock::time_point::max();
    for (std::size_t k = 0; k < continuous_.size(); ++k) {
        if (continuous_[k]) {
            next = std::min(next, continuous_next_[k]);
        }
    }
    for (const Sequence& sequence : sequences_) {
        if (!sequence.paused) {
            next = std::min(next, sequence.resume);
        }
    }
    return next;
}

std::string CReading_Source::NextInTurn() {
    for (int tries = 0; tries < kRowCount; ++tries) {
        turn_ = turn_ % kRowCount + 1;
        std::string text = Reading(turn_);
        if (!text.empty()) {
            return text;
        }
    }
    return {};
}
