#pragma once

#include <QIcon>
#include <QProxyStyle>

// An image of the icon resources (":/icons/NAME.png", with NAME@2x.png where there is one),
// read as PNG. Naming the format keeps Qt from loading every image plugin it has, each asked
// whether it knows the file, before its own PNG reader gets the file.
QIcon PngIcon(const char* name);

// The application's style, with the images of the toolbar's and the menu bar's extension
// buttons read as PNG as well: every toolbar and menu bar asks for them when it is made, so the
// first window loads no image plugin.
class CPng_Icon_Style : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap standard_icon, const QStyleOption* option,
                       const QWidget* widget) const override;
};
