/*
 * Holds a window's requested flags apart from the native ones set on it, and puts the frame around
 * its content. The constructor normalizes and applies the flags at once; buildFrame runs later and
 * fills the layout's menu-bar slot.
 */
#include "Framework/ui/YkWindowChrome.h"

#include <QLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "Framework/ui/YkFrameTitleBar.h"

YkWindowChrome::YkWindowChrome(QWidget *window, Qt::WindowFlags flags, Qt::WindowType defaultType,
    const QString &clientName, const QString &headerName)
    : m_pWindow(window)
    , m_defaultType(defaultType)
    , m_strClientName(clientName)
    , m_strHeaderName(headerName)
    , m_flags(YkFrameTitleBar::normalizedFlags(flags, defaultType))
{
    applyNativeFlags();
}

void YkWindowChrome::applyNativeFlags()
{
    // QWidget's own setWindowFlags, not the bases' that hide it.
    m_pWindow->QWidget::setWindowFlags(YkFrameTitleBar::nativeFlags(m_flags));
}

bool YkWindowChrome::setFlags(Qt::WindowFlags flags)
{
    const Qt::WindowFlags normalized = YkFrameTitleBar::normalizedFlags(flags, m_defaultType);
    const bool changed = normalized != m_flags;
    m_flags = normalized;
    // Applied even when the stored value is the same. When the native flags do change, Qt hides
    // the window until it is shown again.
    applyNativeFlags();
    return changed;
}

bool YkWindowChrome::setFlagsEx(int flagsEx)
{
    if (flagsEx == m_nFlagsEx)
        return false;
    m_nFlagsEx = flagsEx;
    return true;
}

QWidget *YkWindowChrome::clientFrame()
{
    return YkFrameTitleBar::ensureClientFrame(m_pWindow, m_strClientName);
}

void YkWindowChrome::buildFrame(bool bHasTitleBar, bool bShowIcon, QMenuBar *pMenuBar)
{
    if (m_pWindow->objectName().isEmpty())
        m_pWindow->setObjectName(m_pWindow->metaObject()->className());
    // Must precede the setMenuBar call below, which needs the window's top-level layout to exist.
    clientFrame();
    // A second call keeps the first title bar.
    if (bHasTitleBar && !m_pTitleBar)
        m_pTitleBar = new YkFrameTitleBar(m_pWindow, bShowIcon);

    // The layout's menu-bar slot sits above the content whatever kind of
    // layout the form used.
    QWidget *header = m_pTitleBar;
    // The slot takes a single widget, so two bars are stacked in one header; a menu bar alone goes
    // in directly.
    if (pMenuBar) {
        if (m_pTitleBar) {
            header = new QWidget(m_pWindow);
            header->setObjectName(m_strHeaderName);
            auto *column = new QVBoxLayout(header);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(m_pTitleBar);
            column->addWidget(pMenuBar);
        } else {
            header = pMenuBar;
        }
    }
    if (header)
        m_pWindow->layout()->setMenuBar(header);
}
