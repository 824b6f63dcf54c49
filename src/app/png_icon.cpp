#include "app/png_icon.h"

#include <qdrawutil.h>

#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <utility>

namespace {

// Qt's own images of the extension buttons, in its widgets' resources.
constexpr const char* kQtImages = ":/qt-project.org/styles/commonstyle/images/";
constexpr int kExtensionSizes[] = {8, 16, 32};

// The Fusion style's group box frame: its image, the frame's gap under the title and the
// image's borders, as Fusion draws it.
constexpr const char* kGroupBoxFrame = "fusion_groupbox.png";
constexpr int kGroupBoxTopMargin = 3;
constexpr int kGroupBoxFrameBorder = 6;

QPixmap ReadPng(const QString& path) {
    if (!QFile::exists(path)) {
        return QPixmap();
    }
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Adds the file's image when it is there.
void AddPng(QIcon& icon, const QString& path) {
    const QPixmap pixmap = ReadPng(path);
    if (!pixmap.isNull()) {
        icon.addPixmap(pixmap);
    }
}

// Reads its images when a size of it is first asked for: most toolbar icons are first drawn
// after the window is shown, the extension buttons only when a toolbar is too narrow, and the
// @2x images only on a screen that needs them.
class CPng_Icon_Engine : public QIconEngine {
public:
    explicit CPng_Icon_Engine(QStringList paths) : paths_(std::move(paths)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return !QFile::exists(paths_.front()); }
    QString key() const override { return QStringLiteral("kv-png"); }
    QIconEngine* clone() const override { return new CPng_Icon_Engine(paths_); }

private:
    const QIcon& Icon() {
        if (!read_) {
            read_ = true;
            for (const QString& path : paths_) {
                AddPng(icon_, path);
            }
        }
        return icon_;
    }

    QStringList paths_;
    bool read_ = false;
    QIcon icon_;
};

QIcon ExtensionIcon(const QString& prefix) {
    QStringList paths;
    for (int size : kExtensionSizes) {
        paths << prefix + QString::number(size) + QStringLiteral(".png");
    }
    return QIcon(new CPng_Icon_Engine(paths));
}

}  // namespace

QIcon PngIcon(const char* name) {
    const QString path = QStringLiteral(":/icons/") + QLatin1String(name);
    return QIcon(
        new CPng_Icon_Engine({path + QStringLiteral(".png"), path + QStringLiteral("@2x.png")}));
}

QIcon CPng_Icon_Style::standardIcon(StandardPixmap standard_icon, const QStyleOption* option,
                                    const QWidget* widget) const {
    const bool rtl = (option != nullptr ? option->direction : QGuiApplication::layoutDirection()) ==
                     Qt::RightToLeft;
    QIcon icon;
    if (standard_icon == SP_ToolBarHorizontalExtensionButton) {
        icon = ExtensionIcon(QLatin1String(kQtImages) + (rtl ? QStringLiteral("toolbar-ext-h-rtl-")
                                                             : QStringLiteral("toolbar-ext-h-")));
    } else if (standard_icon == SP_ToolBarVerticalExtensionButton) {
        icon = ExtensionIcon(QLatin1String(kQtImages) + QStringLiteral("toolbar-ext-v-"));
    }
    return icon.isNull() ? QProxyStyle::standardIcon(standard_icon, option, widget) : icon;
}

// Fusion reads this image in every paint of a group box without naming its format, which has Qt
// load each image plugin to ask whether it knows the file.
void CPng_Icon_Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox || baseStyle()->name() != QLatin1String("fusion")) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (group_box_frame_.isNull()) {
        group_box_frame_ = ReadPng(QLatin1String(kQtImages) + QLatin1String(kGroupBoxFrame));
    }
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const int top_margin =
        box != nullptr && !box->isCheckable() && box->title().isEmpty()
            ? kGroupBoxTopMargin
            : qMax(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                  kGroupBoxTopMargin;
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top_margin, 0, 0),
                      QMargins(kGroupBoxFrameBorder, kGroupBoxFrameBorder, kGroupBoxFrameBorder,
                               kGroupBoxFrameBorder),
                      group_box_frame_);
}
