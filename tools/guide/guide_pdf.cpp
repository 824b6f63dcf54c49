// kv-guide-pdf: prints a Markdown document with its pictures to a PDF file, with Qt alone.
// The build makes the user's guide with it.
// Usage: kv-guide-pdf GUIDE.md OUTPUT.pdf "TITLE" [VERSION]
// With a version the guide opens with a title page: the title, then "Version VERSION".

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSizeF>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMarginMillimetres = 18;
constexpr int kFontPoints = 10;
// Pictures are drawn at screen size (96 pixels an inch), no wider than the text.
constexpr double kPictureDpi = 96.0;
constexpr double kMillimetresPerInch = 25.4;
// The title page: the title, large, and the version under it.
constexpr int kTitlePoints = 24;
constexpr int kVersionPoints = 14;

// Puts a page with the title and the version before the guide's first line.
void AddTitlePage(QTextDocument& document, const QString& title, const QString& version) {
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::Start);
    // The guide's first block moves down; the empty one left in front becomes the title.
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
    QTextBlockFormat title_block;
    title_block.setAlignment(Qt::AlignHCenter);
    title_block.setBottomMargin(kTitlePoints);
    cursor.setBlockFormat(title_block);
    QTextCharFormat title_text;
    title_text.setFontPointSize(kTitlePoints);
    title_text.setFontWeight(QFont::Bold);
    cursor.insertText(title, title_text);

    QTextBlockFormat version_block;
    version_block.setAlignment(Qt::AlignHCenter);
    version_block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    QTextCharFormat version_text;
    version_text.setFontPointSize(kVersionPoints);
    cursor.insertBlock(version_block, version_text);
    cursor.insertText(QStringLiteral("Version ") + version, version_text);
}

// Narrows every picture wider than the text to the text's width, keeping its proportions.
void FitPictures(QTextDocument& document, double text_width_pixels) {
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.charFormat().isImageFormat()) {
                pictures.push_back(
                    {piece.position(), piece.length(), piece.charFormat().toImageFormat()});
            }
        }
    }
    for (Picture& picture : pictures) {
        const QUrl url = document.baseUrl().resolved(QUrl(picture.format.name()));
        const QImage image(url.toLocalFile());
        if (image.isNull()) {
            std::fprintf(stderr, "kv-guide-pdf: cannot read the picture %s\n",
                         qPrintable(url.toLocalFile()));
            std::exit(1);
        }
        // Handed to the document by name: printing lays out a copy, which does not look up
        // files beside the Markdown by itself.
        document.addResource(QTextDocument::ImageResource, QUrl(picture.format.name()), image);
        const double scale = std::min(1.0, text_width_pixels / image.width());
        picture.format.setWidth(image.width() * scale);
        picture.format.setHeight(image.height() * scale);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Printing needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: kv-guide-pdf GUIDE.md OUTPUT.pdf TITLE [VERSION]\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QFile markdown(source);
    if (!markdown.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "kv-guide-pdf: cannot read %s: %s\n", argv[1],
                     qPrintable(markdown.errorString()));
        return 1;
    }

    QPdfWriter writer(output);
    writer.setTitle(QString::fromLocal8Bit(argv[3]));
    writer.setCreator(QStringLiteral("kv-guide-pdf"));
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter));

    QTextDocument document;
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/')));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(kFontPoints);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(markdown.readAll()));
    if (argc == 5) {
        AddTitlePage(document, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    // The page in screen pixels: printing then scales it to the paper without margins of its
    // own, and pictures are measured against the same text width.
    const QSizeF text_mm = writer.pageLayout().paintRect(QPageLayout::Millimeter).size();
    const QSizeF text_pixels = text_mm / kMillimetresPerInch * kPictureDpi;
    document.setPageSize(text_pixels);
    document.setDocumentMargin(0);
    FitPictures(document, text_pixels.width());
    document.print(&writer);
    if (!QFileInfo(output).isFile() || QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "kv-guide-pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
