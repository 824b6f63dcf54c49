#pragma once

#include "setup/settings_store.h"

// A store in memory that counts what would reach the disk: each write made outside a batch,
// and each batch's end.
class CCounting_Settings_Store : public CMemory_Settings_Store {
public:
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override {
        Count();
        CMemory_Settings_Store::WriteProfileInt(section, key, value);
    }
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override {
        Count();
        CMemory_Settings_Store::WriteProfileString(section, key, value);
    }

    int writes = 0;  // each a file written
    int held = 0;    // writes that waited for their batch

private:
    void Count() { InBatch() ? ++held : ++writes; }
    void Flush() override { ++writes; }
};
