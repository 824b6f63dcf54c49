#pragma once

#include <cstdio>
#include <string>

// The search's progress on a stream. On a terminal the percentage and the candidate share one
// line, written over in place; elsewhere each change is a plain line of its own, so a log
// keeps them all.
class CProgress_Line {
public:
    // `columns` is the terminal's width, 0 when not known; longer lines are cut to fit, since
    // a line that wraps can no longer be written over.
    CProgress_Line(std::FILE* stream, bool in_place, int columns);

    void Open(const std::string& top_line);
    void SetText(const std::string& text);
    void SetPercent(int percent);
    // Leaves the stream at the start of an empty line.
    void Close();

private:
    static constexpr std::size_t kEchoRoom = 2;  // "^C"

    void Redraw();
    std::size_t Width() const;

    std::FILE* stream_;
    bool in_place_;
    int columns_;  // 0 when not known
    std::string text_;
    int percent_ = -1;
    std::size_t shown_ = 0;  // characters of the line now on the terminal
};
