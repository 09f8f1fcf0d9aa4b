#include "DesktopIdentity.h"

#include "Version.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace varnoleth {

void ApplyDesktopIdentity()
{
    // Every size of the icon built into the program (":/icons/16x16.png" ...),
    // so the window and the task bar each get a sharp one.
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    QGuiApplication::setWindowIcon(icon);
    // Desktops match windows to the installed entry (and its icon) by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(VARNOLETH_APP_ID));
}

} // namespace varnoleth
