#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "setup/param_kv.h"
#include "setup/reading_layout.h"

// Decoding of what the interface sends to the host: the byte stream is cut into packets at
// the end-of-packet characters the setup uses, and each packet is matched against the text
// that every enabled channel sends (the same layout the sample output shows).

struct DecodedPacket {
    bool raw = false;  // the packet fits no enabled channel's text
    int row = 0;       // the channel row 1-9; 0 when the text does not name its channel
    int channel = 0;   // the channel number of the row; 0 when not known
    bool has_value = false;
    double value = 0.0;
    std::string value_text;  // the value as sent, blanks trimmed
    std::string bytes;       // the whole packet as received, end-of-packet included

    bool operator==(const DecodedPacket&) const = default;
};

// What one enabled channel sends: its text and its end-of-packet bytes.
struct ChannelPattern {
    int row = 0;
    int channel = 0;
    ReadingLayout layout;
    std::string end;  // "", "\r", "\r\n" or "\t"
};

// End-of-packet bytes of an eop_code: none, CR, CR LF, Tab; none for an unknown code.
std::string EndOfPacketBytes(int eop_code);
// Whether a row sends readings of its own: shown on the model and neither disabled nor a
// chained interface (whose readings come in the chained setup's formats).
bool RowSendsReadings(const PARAM_KV& record, int row, int model);
// The patterns of every row that sends readings, in row order.
std::vector<ChannelPattern> ChannelPatterns(const PARAM_KV& record, int model);

// One packet, end-of-packet included (or none, for bytes that ended with a quiet line).
DecodedPacket DecodePacket(const std::vector<ChannelPattern>& patterns, std::string_view packet);

// The stream decoder: bytes as they come, packets as they complete.
class CReading_Decoder {
public:
    // A packet longer than this is cut and reported raw, so noise cannot grow without end.
    static constexpr std::size_t kMaxPacket = 256;

    CReading_Decoder(const PARAM_KV& record, int model);

    // The stream starts where reading started, perhaps inside a packet: the bytes up to the
    // first end of a packet are a fragment, kept only when they decode fully.
    void StartMidStream() { fragment_possible_ = true; }
    void Feed(std::string_view bytes, std::vector<DecodedPacket>& packets);
    // The line went quiet: bytes still pending form a packet of their own.
    void Flush(std::vector<DecodedPacket>& packets);
    bool Pending() const { return !pending_.empty(); }
    const std::vector<ChannelPattern>& Patterns() const { return patterns_; }

private:
    void Complete(std::vector<DecodedPacket>& packets);

    std::vector<ChannelPattern> patterns_;
    bool cr_ends_ = false;
    bool tab_ends_ = false;
    bool lf_may_follow_ = false;  // a channel ends with CR LF: a CR waits for its LF
    bool cr_waiting_ = false;
    bool fragment_possible_ = false;
    std::string pending_;
};

// The whole of a captured stream; what is left at its end counts as a packet.
std::vector<DecodedPacket> DecodeReadings(const PARAM_KV& record, int model,
                                          std::string_view stream);
