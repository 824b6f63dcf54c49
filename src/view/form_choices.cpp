/*
 * Builds the main form's choice lists from the code tables. The baud and communication lists keep
 * only the codes the host link allows, in code order, each with its text. The starting channel
 * list holds one text per channel, from 1 up to kMaxStartChannel.
 */
#include "view/form_choices.h"

#include "setup/code_tables.h"

std::vector<FormChoice> HostBaudChoices() {
    std::vector<FormChoice> choices;
    for (int code = 0; code < kBaudCodeCount; ++code) {
        if (HostBaudAllowed(code)) {
            choices.push_back({BaudText(code), code});
        }
    }
    return choices;
}

std::vector<FormChoice> HostCommChoices() {
    std::vector<FormChoice> choices;
    for (int code = 0; code < kCommCodeCount; ++code) {
        if (HostCommAllowed(code)) {
            choices.push_back({CommText(code), code});
        }
    }
    return choices;
}

std::vector<std::string> StartChannelTexts() {
    std::vector<std::string> texts;
    for (int channel = 1; channel <= kMaxStartChannel; ++channel) {
        texts.push_back(StartChannelText(channel));
    }
    return texts;
}

int ChoiceIndexOfCode(const std::vector<FormChoice>& choices, int code) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].code == code) {
            return static_cast<int>(i);
        }
    }
    // A combo box takes -1 as its current index to mean no selection.
    return -1;
}
