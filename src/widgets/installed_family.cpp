/*
 * Returns the first given family that the font database lists, matched without regard to case; the
 * name comes back as given, or empty if none.
 */
#include "widgets/installed_family.h"

#include <QFontDatabase>
#include <QStringList>

QString FirstInstalledFamily(std::initializer_list<const char*> families) {
    const QStringList installed = QFontDatabase::families();
    for (const char* name : families) {
        if (installed.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}
