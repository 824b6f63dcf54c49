#include "app/about_box.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/about_texts.h"
#include "app/png_icon.h"
#include "widgets/dialog_units.h"

namespace {

constexpr int kContactWidthUnits = 250;
constexpr int kContactHeightUnits = 96;
constexpr int kIconPixels = 48;

QLabel* Line(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The contact details, one per line beside their labels; web and mail entries are links.
QString ContactHtml() {
    QString html = QStringLiteral("<p><b>%1</b></p><table cellspacing=\"2\">")
                       .arg(QString::fromLatin1(kContactHeading).toHtmlEscaped());
    for (const ContactLine& line : kContactLines) {
        const QString value = QString::fromLatin1(line.value);
        const bool link = AboutLinkTarget(line.value).has_value();
        const QString shown =
            link ? QStringLiteral("<a href=\"%1\">%1</a>").arg(value.toHtmlEscaped())
                 : value.toHtmlEscaped();
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(QString::fromLatin1(line.label).toHtmlEscaped(), shown);
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

CAbout_Box::CAbout_Box(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kAboutTitle));
    setFont(DialogFont());
    const CDialog_Units units(font());

    auto* icon = new QLabel(this);
    icon->setPixmap(PngIcon("kv-interface-setup").pixmap(kIconPixels));
    icon->setAlignment(Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->addWidget(Line(QString::fromLatin1(kProductLine), this));
    auto* version = new QHBoxLayout;
    version->addWidget(
        Line(QStringLiteral("Version ") + QString::fromLatin1(kProgramVersion), this));
    if (const std::optional<std::string> note = BuildVersionNote(KV_VERSION)) {
        version->addWidget(Line(QString::fromStdString(*note), this));
    }
    version->addStretch();
    lines->addLayout(version);
    lines->addWidget(Line(QStringLiteral("Released ") + QString::fromLatin1(kReleaseDate), this));
    lines->addWidget(Line(QString::fromLatin1(kRightsNotice), this));
    lines->addWidget(Line(QString::fromLatin1(kPurposeLine), this));

    contact_ = new QTextBrowser(this);
    contact_->setOpenLinks(false);
    contact_->setOpenExternalLinks(false);
    contact_->setHtml(ContactHtml());
    contact_->setFixedSize(units.X(kContactWidthUnits), units.Y(kContactHeightUnits));
    // The text cannot be edited or even focused: Tab goes straight to OK.
    contact_->setFocusPolicy(Qt::NoFocus);
    connect(contact_, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { FollowLink(url.toString()); });
    lines->addWidget(contact_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(lines);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

bool CAbout_Box::FollowLink(const QString& link) {
    const std::optional<std::string> target = AboutLinkTarget(link.toStdString());
    if (!target) {
        return false;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(*target)));
    return true;
}

void CAbout_Box::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PlaceDialogOnScreen(this);
}
