/*
 * Builds a closable dialog that shows a heading above a list of text lines, one item per line. The
 * list's minimum size comes from its font, so about 90 average characters across and 16 lines fit
 * before it scrolls. Close rejects the dialog.
 */
#include "view/compare_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kVisibleLines = 16;
constexpr int kWidthInCharacters = 90;

}  // namespace

CCompare_Dialog::CCompare_Dialog(QWidget* parent, const QString& title, const QString& heading,
                                 const std::vector<std::string>& lines)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle(title);
    auto* label = new QLabel(heading, this);
    label->setWordWrap(true);
    for (const std::string& line : lines) {
        list_->addItem(QString::fromStdString(line));
    }
    list_->setObjectName(QStringLiteral("differences"));
    // With an average character width of 7 pixels and a line spacing of 15, the list is at least
    // 630 by 240 pixels.
    const QFontMetrics metrics(list_->font());
    list_->setMinimumSize(metrics.averageCharWidth() * kWidthInCharacters,
                          metrics.lineSpacing() * kVisibleLines);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}
