#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "setup/param_kv.h"
#include "setup/param_ops.h"

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline PARAM_KV SampleRecord() {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv4);
    record.reserved_block2[7] = 0x77;  // reserved bytes travel unchanged
    record.chan_label[0][0] = 'Q';
    return record;
}
