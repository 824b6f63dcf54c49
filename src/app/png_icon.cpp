#include "app/png_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace {

// Qt's own images of the extension buttons, in its widgets' resources.
constexpr const char* kQtImages = ":/qt-project.org/styles/commonstyle/images/";
constexpr int kExtensionSizes[] = {8, 16, 32};

// Adds the file's image when it is there.
void AddPng(QIcon& icon, const QString& path) {
    if (!QFile::exists(path)) {
        return;
    }
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) {
        icon.addPixmap(QPixmap::fromImage(image));
    }
}

QIcon ExtensionIcon(const QString& prefix) {
    QIcon icon;
    for (int size : kExtensionSizes) {
        AddPng(icon, prefix + QString::number(size) + QStringLiteral(".png"));
    }
    return icon;
}

}  // namespace

QIcon PngIcon(const char* name) {
    QIcon icon;
    for (const char* scale : {"", "@2x"}) {
        AddPng(icon,
               QStringLiteral(":/icons/%1%2.png").arg(QLatin1String(name), QLatin1String(scale)));
    }
    return icon;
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
