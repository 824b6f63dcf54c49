// Text typed into the channel dialogs' boxes: the notation boxes keep at most what their fields
// hold, the host command never holds a 0 byte, the read sequence filter keeps only its alphabet
// with no doubled pause and a caret inside the text, and the number boxes stay in their bounds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogs/host_command_rules.h"
#include "dialogs/read_sequence_rules.h"
#include "dialogs/rs232_setup_rules.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void CheckNotationBoxes(std::string_view text) {
    Require(NotationBoxBytes(text).size() <= kRs232NotationBytes, "RS-232 box keeps 10 bytes");
    const std::string command = HostCommandBytes(text);
    Require(command.size() <= kHostCommandLimit, "host command keeps 40 bytes");
    Require(command.find('\0') == std::string::npos, "host command holds no 0 byte");
}

void CheckReadSequence(std::string_view text, int selection) {
    const ReadSequenceFilter f = FilterReadSequence(text, selection);
    Require(f.text.size() <= kReadSequenceLimit, "sequence within 40 characters");
    Require(f.caret >= 0 && f.caret <= static_cast<int>(f.text.size()), "caret inside the text");
    char last = 0;
    for (const char c : f.text) {
        Require((c >= 'A' && c <= 'Z') || c == 'p' || c == 'w', "sequence alphabet");
        Require(!(c == 'p' && last == 'p'), "no doubled pause");
        if (!(c == 'w' && last == 'p')) {
            last = c;
        }
    }
    Require(FilterReadSequence(f.text, f.caret).text == f.text, "filter keeps its own result");
}

void CheckNumberBoxes(std::string_view text) {
    const int gap = RoundedMilliseconds(text, kGapMinMs, kGapMaxMs);
    Require(gap >= kGapMinMs && gap <= kGapMaxMs && gap % 10 == 0, "gap time in bounds");
    const int wait = RoundedMilliseconds(text, kWaitMinMs, kWaitMaxMs);
    Require(wait >= kWaitMinMs && wait <= kWaitMaxMs && wait % 10 == 0, "wait in bounds");
    const int first = FirstPositionOf(text);
    const int last = LastPositionOf(text);
    Require(first >= kFirstPosition && first <= kLastPosition, "first position in bounds");
    Require(last >= kFirstPosition && last <= kLastPosition, "last position in bounds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckNotationBoxes(text);
    CheckReadSequence(text, size > 0 ? data[0] : 0);
    CheckNumberBoxes(text);
    return 0;
}
