#pragma once

#include <string>

#include "setup/param_kv.h"

// The text that explains the current cell's column (row 1-9, column 1-9) in the instructions
// box. Texts keep a doubled "&&" where the box shows one ampersand. Empty for a column beyond
// the grid.
std::string InstructionsText(const PARAM_KV& record, int model, int row, int column,
                             bool cell_read_only);

// The instructions box treats "&" as a mnemonic prefix: "&&" shows as one "&", a single "&"
// not at all. This gives the text as the box shows it.
std::string StaticTextDisplay(const std::string& text);
