#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "setup/prompts.h"

// Answers prompts from a script and keeps every prompt it was shown. A prompt that the script
// did not expect fails the running test and is answered with Cancel (or no file).
class CScripted_Prompts : public CPrompts {
public:
    void Answer(PromptAnswer answer) { answers_.push_back(answer); }
    void ChooseFile(const std::string& path) { files_.push_back(path); }
    void CancelFileDialog() { files_.push_back(std::nullopt); }

    PromptAnswer ShowMessage(const MessagePrompt& prompt) override;
    PromptAnswer ShowMessageWithDetails(const MessagePrompt& prompt,
                                        const std::string& details) override;
    bool AskFileName(const FileDialogRequest& request, std::string& path) override;

    const std::vector<MessagePrompt>& Messages() const { return messages_; }
    // The details shown beside each message, in the same order; empty for a plain message.
    const std::vector<std::string>& MessageDetails() const { return details_; }
    const std::vector<FileDialogRequest>& FileDialogs() const { return file_dialogs_; }
    // Texts of the messages shown, in order.
    std::vector<std::string> MessageTexts() const;
    // True when every scripted answer has been used.
    bool ScriptUsed() const { return answers_.empty() && files_.empty(); }
    void Clear();

private:
    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<std::string>> files_;
    std::vector<MessagePrompt> messages_;
    std::vector<std::string> details_;
    std::vector<FileDialogRequest> file_dialogs_;
};
