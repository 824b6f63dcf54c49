#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "setup/prompts.h"

inline constexpr const char* kMessageBoxTitle = "Kv Interface Setup";

// Message boxes and file dialogs of Qt, modal over the main window.
class CQt_Prompts : public CPrompts {
public:
    explicit CQt_Prompts(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    PromptAnswer ShowMessage(const MessagePrompt& prompt) override;
    PromptAnswer ShowMessageWithDetails(const MessagePrompt& prompt,
                                        const std::string& details) override;
    bool AskFileName(const FileDialogRequest& request, std::string& path) override;

private:
    QPointer<QWidget> parent_;
};
