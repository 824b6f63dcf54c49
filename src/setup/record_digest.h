#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "setup/param_kv.h"

// SHA-256 (FIPS 180-4) as 64 lower-case hex digits: what ties a printed report to the record
// it was printed from.
std::string Sha256Hex(const uint8_t* data, std::size_t size);
// Of the 1024 bytes of the record.
std::string RecordSha256(const PARAM_KV& record);
