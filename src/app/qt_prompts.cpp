#include "app/qt_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconOf(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::kExclamation:
            return QMessageBox::Warning;
        case PromptIcon::kQuestion:
            return QMessageBox::Question;
        case PromptIcon::kInformation:
            return QMessageBox::Information;
        case PromptIcon::kStop:
            return QMessageBox::Critical;
        case PromptIcon::kNone:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::kOkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case PromptButtons::kYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::kYesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case PromptButtons::kOk:
            break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ButtonOf(PromptAnswer answer) {
    switch (answer) {
        case PromptAnswer::kCancel:
            return QMessageBox::Cancel;
        case PromptAnswer::kYes:
            return QMessageBox::Yes;
        case PromptAnswer::kNo:
            return QMessageBox::No;
        case PromptAnswer::kOk:
            break;
    }
    return QMessageBox::Ok;
}

PromptAnswer AnswerOf(int button, PromptAnswer fallback) {
    switch (button) {
        case QMessageBox::Ok:
            return PromptAnswer::kOk;
        case QMessageBox::Cancel:
            return PromptAnswer::kCancel;
        case QMessageBox::Yes:
            return PromptAnswer::kYes;
        case QMessageBox::No:
            return PromptAnswer::kNo;
        default:
            return fallback;
    }
}

}  // namespace

PromptAnswer CQt_Prompts::ShowMessage(const MessagePrompt& prompt) {
    return ShowMessageWithDetails(prompt, "");
}

PromptAnswer CQt_Prompts::ShowMessageWithDetails(const MessagePrompt& prompt,
                                                 const std::string& details) {
    QMessageBox box(IconOf(prompt.icon), QString::fromLatin1(kMessageBoxTitle),
                    QString::fromStdString(prompt.text), ButtonsOf(prompt.buttons), parent_);
    box.setDefaultButton(ButtonOf(prompt.default_answer));
    // The reasons stand under the system's own text, which stays as it is.
    if (!details.empty()) {
        box.setInformativeText(QString::fromStdString(details));
    }
    return AnswerOf(box.exec(), prompt.default_answer);
}

bool CQt_Prompts::AskFileName(const FileDialogRequest& request, std::string& path) {
    const bool save = request.kind == FileDialogKind::kSave;
    QFileDialog dialog(parent_, QString::fromStdString(request.title),
                       QString::fromStdString(request.initial_folder),
                       QString::fromStdString(request.filter_name));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.default_suffix.empty()) {
        dialog.setDefaultSuffix(QString::fromStdString(request.default_suffix));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    path = dialog.selectedFiles().constFirst().toStdString();
    return true;
}
