/*
 * Reads titles, class names and icons of windows and brings them into the form the pickers
 * display. engineTitle() asks the engine, while showNameAndIcon() asks the window system and uses
 * the other helpers for blank titles, zoom and tool tips.
 */
#include "recording/windows/WindowText.h"

#include "engine/EngineApi.h"

#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"

#include "os/WindowSystem.h"

#include <QLabel>
#include <QPixmap>
#include <QTextDocument>

QString WindowText::engineTitle(ScWindow window)
{
    char16_t szTitle[256] = {};
    scGetWindowTitle(window, szTitle, 256);
    // Ends the text even if the buffer was filled to its last character, since fromUtf16() reads
    // up to a zero.
    szTitle[255] = 0;
    return QString::fromUtf16(szTitle);
}

bool WindowText::isBlank(const QString &strTitle)
{
    return strTitle.isEmpty() || strTitle == QLatin1String("\t");
}

QString WindowText::hexHandle(ScWindow window)
{
    // Eight is the least width, not a limit: 0x1a2b is padded to 0x00001a2b, a larger handle keeps
    // all its digits.
    return QStringLiteral("0x%1").arg(qulonglong(window), 8, 16, QLatin1Char('0'));
}

double WindowText::zoom(bool bClamped)
{
    const double fZoom = YkResourceMgr::getZoomDPI();
    // Clamped, 1.25 gives 1.0 but 1.5 stays 1.5.
    return bClamped && fZoom <= 1.25 ? 1.0 : fZoom;
}

QString WindowText::plainToolTip(const QString &strText)
{
    // Escapes markup, so a title such as "<b>" appears literally and is not taken as rich text.
    return Qt::convertFromPlainText(strText, Qt::WhiteSpaceNormal);
}

void WindowText::logWindow(const char *pszTag, const char *pszWhat, ScWindow window, const QString &strTitle)
{
    Log(pszTag, 1, "%s 0x%llx title length %d", pszWhat, (unsigned long long)window, int(strTitle.size()));
}

void WindowText::showNameAndIcon(QLabel *pName, QLabel *pIcon, ScWindow window, double fMargin)
{
    WindowSystem *pWindows = WindowSystem::instance();
    const QString strClass = pWindows->windowClass(WId(window)).left(255);
    const QString strText = pWindows->windowTitle(WId(window)).left(255);
    const QString strShown = isBlank(strText) ? strClass : strText;
    const double fZoom = zoom(false);
    pName->setTextFormat(Qt::PlainText);
    pName->setText(pName->fontMetrics().elidedText(strShown, Qt::ElideRight, int(pName->width() - fMargin * fZoom)));
    pName->setToolTip(plainToolTip(strShown));
    const int nSize = int(18 * fZoom);
    const QImage icon = pWindows->windowIcon(WId(window), nSize);
    // Without an icon the label keeps what it showed before.
    if (icon.isNull())
        return;
    pIcon->setPixmap(QPixmap::fromImage(
        icon.scaled(nSize, nSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}
