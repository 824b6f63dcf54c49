#include "progress_line.h"

CProgress_Line::CProgress_Line(std::FILE* stream, bool in_place, int columns)
    : stream_(stream), in_place_(in_place), columns_(columns) {}

void CProgress_Line::Open(const std::string& top_line) {
    text_.clear();
    percent_ = -1;
    shown_ = 0;
    std::fprintf(stream_, "%s\n", top_line.c_str());
}

void CProgress_Line::SetText(const std::string& text) {
    text_ = text;
    if (in_place_) {
        Redraw();
    } else {
        std::fprintf(stream_, "%s\n", text.c_str());
    }
}

void CProgress_Line::SetPercent(int percent) {
    if (percent == percent_) {
        return;
    }
    percent_ = percent;
    if (in_place_) {
        Redraw();
    } else {
        std::fprintf(stream_, "%3d%%\n", percent);
    }
}

// The blanks also cover the "^C" that the terminal echoes after the line.
void CProgress_Line::Close() {
    if (in_place_ && shown_ > 0) {
        const std::size_t wipe = shown_ + kEchoRoom;
        std::fprintf(stream_, "\r%s\r", std::string(wipe, ' ').c_str());
        std::fflush(stream_);
    }
    shown_ = 0;
}

// Room is left for the terminal's "^C" echo, which would otherwise wrap onto a new line.
std::size_t CProgress_Line::Width() const {
    const auto columns = static_cast<std::size_t>(columns_);
    return columns > kEchoRoom ? columns - kEchoRoom - 1 : 0;
}

// Carriage return, the new line, then blanks over what is left of the longer old one.
void CProgress_Line::Redraw() {
    char percent[16] = "";
    if (percent_ >= 0) {
        std::snprintf(percent, sizeof percent, "%3d%%  ", percent_);
    }
    std::string line = percent + text_;
    const std::size_t width = Width();
    if (width > 0 && line.size() > width) {
        line.resize(width);
    }
    const std::size_t length = line.size();
    if (length < shown_) {
        line.append(shown_ - length, ' ');
    }
    std::fprintf(stream_, "\r%s", line.c_str());
    std::fflush(stream_);
    shown_ = length;
}
