#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

PromptAnswer CScripted_Prompts::ShowMessageWithDetails(const MessagePrompt& prompt,
                                                       const std::string& details) {
    const PromptAnswer answer = ShowMessage(prompt);
    details_.back() = details;
    return answer;
}

PromptAnswer CScripted_Prompts::ShowMessage(const MessagePrompt& prompt) {
    messages_.push_back(prompt);
    details_.emplace_back();
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << prompt.text;
        return PromptAnswer::kCancel;
    }
    const PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool CScripted_Prompts::AskFileName(const FileDialogRequest& request, std::string& path) {
    file_dialogs_.push_back(request);
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.title;
        return false;
    }
    const std::optional<std::string> choice = files_.front();
    files_.pop_front();
    if (!choice) {
        return false;
    }
    path = *choice;
    return true;
}

std::vector<std::string> CScripted_Prompts::MessageTexts() const {
    std::vector<std::string> texts;
    for (const MessagePrompt& prompt : messages_) {
        texts.push_back(prompt.text);
    }
    return texts;
}

void CScripted_Prompts::Clear() {
    answers_.clear();
    files_.clear();
    messages_.clear();
    details_.clear();
    file_dialogs_.clear();
}
