// Replies of the interface: any bytes as an identification line and as a banner. The
// identification check accepts only 27-byte lines that carry the tag and the echo; the banner
// keeps only values that came after their label, each shorter than a line buffer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comm/kv_protocol.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void CheckValue(const std::optional<std::string>& value) {
    if (value) {
        Require(!value->empty(), "an empty value is kept");
        Require(value->size() < kBannerLineBufferSize - kBannerLabelSize + 1, "value too long");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const PortSettings settings{1, 9600, 'N', 8, 1};
    for (int model : {kModelKv4, kModelKv8}) {
        if (IdentificationMatches(data, size, settings, model)) {
            Require(size == kIdentifyLineSize, "accepted a line of another length");
            Require(std::memcmp(data, ModelTag(model), kModelTagSize) == 0, "accepted a wrong tag");
        }
    }
    // The identification among readings: what it takes ends in a CR and begins with a tag.
    CIdentification_Scanner scanner;
    for (std::size_t i = 0; i < size; ++i) {
        if (scanner.Take(data[i])) {
            Require(data[i] == kLineEnd && i + 1 >= kIdentifyLineSize, "took a reply too early");
            Require(scanner.Reply()[kIdentifyLineSize - 1] == kLineEnd, "reply without its CR");
            Require(LooksLikeModelTag(scanner.Reply()), "reply without a model tag");
            break;
        }
    }
    Require(scanner.FirstLine().size() <= kIdentifyLineSize + 1, "first line too long");
    CBanner_Collector collector;
    for (std::size_t i = 0; i < size; ++i) {
        if (collector.Take(data[i])) {
            Require(collector.Info().Complete(), "stopped before all four values");
            break;
        }
    }
    const BannerInfo& info = collector.Info();
    CheckValue(info.model_name);
    CheckValue(info.firmware_version);
    CheckValue(info.firmware_date);
    CheckValue(info.serial_number);
    return 0;
}
