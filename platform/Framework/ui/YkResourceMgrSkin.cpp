#include "Framework/YkResourceMgr.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>

#include "Framework/Framework.h"

// A skin is applied to the application's widgets, so this part of the
// resource manager is built into the window library; its paths, languages,
// zoom and skin files are in the widget-free core.
bool YkResourceMgr::setCurrentSkin(const QString &skin)
{
    if (skin.isEmpty() || !installSkins().contains(skin)) {
        Framework::log("skin %s is not installed", qUtf8Printable(skin));
        return false;
    }
    const QString sheet = readStyleSheet(skin);
    m_strSkin = skin;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Links in texts take the skin's colour: style sheets cannot give
        // it, and the platform's blue is unreadable on a dark window.
        const QColor link(skinValue("linkColor"));
        QPalette palette = app->palette();
        palette.setColor(QPalette::Link, link.isValid() ? link : QApplication::style()->standardPalette().color(QPalette::Link));
        palette.setColor(QPalette::LinkVisited, palette.color(QPalette::Link));
        app->setPalette(palette);
        app->setStyleSheet(sheet);
    }
    emit skinChanged(skin);
    return true;
}
