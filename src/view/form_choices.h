#pragma once

#include <string>
#include <vector>

// The main form's choice lists, in the order they are shown. Each entry carries its code.
struct FormChoice {
    std::string text;
    int code;
};

// The host link baud rates and communication parameters the interface offers.
std::vector<FormChoice> HostBaudChoices();
std::vector<FormChoice> HostCommChoices();
// The starting channel entries 1-91: "A   (01)" to "R   (18)", then "19" to "91".
std::vector<std::string> StartChannelTexts();
// Position of the entry carrying `code`, or -1 when the list has none.
int ChoiceIndexOfCode(const std::vector<FormChoice>& choices, int code);
