// Bytes from the host line: the first 1024 bytes are the setup the readings are decoded by
// (any values at all, as the interface may hold), the rest is the stream. Every byte must come
// out in exactly one packet, in order, and no packet may outgrow the limit.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "readings/reading_decoder.h"
#include "setup/param_ops.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < sizeof(PARAM_KV)) {
        return 0;
    }
    PARAM_KV record;
    std::memcpy(&record, data, sizeof record);
    const std::string stream(reinterpret_cast<const char*>(data) + sizeof record,
                             size - sizeof record);
    const int model = ModelOfRecord(record);
    CReading_Decoder decoder(record, model);
    std::vector<DecodedPacket> packets;
    // In two slices, so that a packet crosses the cut.
    const std::size_t cut = stream.size() / 3;
    decoder.Feed(std::string_view(stream).substr(0, cut), packets);
    decoder.Feed(std::string_view(stream).substr(cut), packets);
    decoder.Flush(packets);
    std::string joined;
    for (const DecodedPacket& packet : packets) {
        Require(packet.bytes.size() <= CReading_Decoder::kMaxPacket + 1, "packet within the limit");
        Require(!packet.raw || packet.row == 0, "a raw packet names no channel");
        joined += packet.bytes;
    }
    Require(joined == stream, "every byte in exactly one packet");
    return 0;
}
