#pragma once

#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>

// An image of the icon resources (":/icons/NAME.png", with NAME@2x.png where there is one),
// read as PNG. Naming the format keeps Qt from loading every image plugin it has, each asked
// whether it knows the file, before its own PNG reader gets the file.
QIcon PngIcon(const char* name);

// The application's style, with the images of Qt's own that the first window shows read as PNG
// as well: the toolbar's and the menu bar's extension buttons, which every toolbar and menu bar
// asks for when it is made, and the Fusion style's group box frame, drawn in its first paint.
// So the first window loads no image plugin.
class CPng_Icon_Style : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap standard_icon, const QStyleOption* option,
                       const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    mutable QPixmap group_box_frame_;
};
