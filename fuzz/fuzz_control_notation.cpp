// Text typed into the notation boxes, decoded under both NUL policies: the decoder never grows
// the text, never leaves a 0 byte where it drops them, and the encoder's output reads back as
// the bytes it came from.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "setup/control_notation.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

std::string WithoutNul(std::string bytes) {
    std::erase(bytes, '\0');
    return bytes;
}

// Bytes without "{" survive encoding then decoding (less their 0 bytes where those are dropped).
void CheckRoundTrip(std::string_view bytes) {
    if (bytes.find('{') != std::string_view::npos) {
        return;
    }
    const std::string text = EncodeControlText(bytes);
    Require(DecodeControlText(text, NulPolicy::NulKept) == bytes, "round trip, NUL kept");
    Require(DecodeControlText(text, NulPolicy::NulDropped) == WithoutNul(std::string(bytes)),
            "round trip, NUL dropped");
}

void CheckDecode(std::string_view text, NulPolicy policy) {
    const std::string bytes = DecodeControlText(text, policy);
    Require(bytes.size() <= text.size(), "never longer than the text");
    if (policy == NulPolicy::NulDropped) {
        Require(bytes.find('\0') == std::string::npos, "no 0 byte when dropped");
    }
    // What the box shows after focus leaves reads back as what was stored.
    CheckRoundTrip(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckDecode(input, NulPolicy::NulKept);
    CheckDecode(input, NulPolicy::NulDropped);
    CheckRoundTrip(input);
    return 0;
}
