#pragma once

#include <string>

// Everything that waits for the user's answer (message boxes and file dialogs) goes through
// this interface, so the document and the commands run unchanged under a scripted answerer.

enum class PromptButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class PromptIcon { kNone, kExclamation, kQuestion, kInformation, kStop };
enum class PromptAnswer { kOk, kCancel, kYes, kNo };

struct MessagePrompt {
    std::string text;
    PromptButtons buttons = PromptButtons::kOk;
    PromptIcon icon = PromptIcon::kExclamation;
    PromptAnswer default_answer = PromptAnswer::kOk;
};

enum class FileDialogKind { kOpen, kSave };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::kOpen;
    std::string title;
    std::string filter_name;     // "Tallwyn Kv Setup Files (*.vlmw_kv)"
    std::string pattern;         // "*.vlmw_kv"
    std::string default_suffix;  // without the dot
    std::string initial_folder;  // empty: the platform's choice
};

class CPrompts {
public:
    virtual ~CPrompts() = default;
    // Shows a message box and returns the button chosen; closing the box answers Cancel
    // where there is a Cancel button, else the default.
    virtual PromptAnswer ShowMessage(const MessagePrompt& prompt) = 0;
    // The same box with the reason beside its text, shown under it. Where there is no place
    // for a reason, the text alone.
    virtual PromptAnswer ShowMessageWithDetails(const MessagePrompt& prompt,
                                                const std::string& details) {
        static_cast<void>(details);
        return ShowMessage(prompt);
    }
    // Asks for a file name; false when the user cancels. An open dialog only returns an
    // existing file; a save dialog has asked before replacing one.
    virtual bool AskFileName(const FileDialogRequest& request, std::string& path) = 0;
};

// An OK box with the exclamation icon: how the program reports failures. `details` says why.
inline void ShowFailure(CPrompts& prompts, const std::string& text,
                        const std::string& details = "") {
    prompts.ShowMessageWithDetails(
        {text, PromptButtons::kOk, PromptIcon::kExclamation, PromptAnswer::kOk}, details);
}
// An OK box with the information icon: how transfers report success.
inline void ShowInformation(CPrompts& prompts, const std::string& text) {
    prompts.ShowMessage({text, PromptButtons::kOk, PromptIcon::kInformation, PromptAnswer::kOk});
}
// A Yes/No question with the question icon; true for Yes.
inline bool AskYesNo(CPrompts& prompts, const std::string& text,
                     PromptAnswer default_answer = PromptAnswer::kYes) {
    return prompts.ShowMessage({text, PromptButtons::kYesNo, PromptIcon::kQuestion,
                                default_answer}) == PromptAnswer::kYes;
}
