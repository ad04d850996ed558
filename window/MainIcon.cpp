/*
 * Builds one icon from two resource images, one for each size.
 */
#include "window/MainIcon.h"

QIcon LoadMainIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/MAINICON-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/MAINICON-16.png"), QSize(16, 16));
    return icon;
}
