/*
 * Gives a widget a client frame and, on request, a title bar, and keeps two forms of its window
 * flags: m_flags holds the normalized ones, while QWidget gets what nativeFlags() makes of them.
 * postCreateDerivedWidget() is a separate step from the constructor.
 */
#include "Framework/YkWidgetBase.h"

#include <QFrame>
#include <QLayout>
#include <QVBoxLayout>

#include "Framework/YkFrameTitleBar.h"

YkWidgetBase::YkWidgetBase(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent)
{
    m_flags = YkFrameTitleBar::normalizedFlags(flags, Qt::Window);
    QWidget::setWindowFlags(YkFrameTitleBar::nativeFlags(m_flags));
    setAttribute(Qt::WA_StyledBackground, true);
}

YkWidgetBase::~YkWidgetBase() = default;

void YkWidgetBase::setWindowFlags(Qt::WindowFlags flags)
{
    const Qt::WindowFlags normalized = YkFrameTitleBar::normalizedFlags(flags, Qt::Window);
    const bool changed = normalized != m_flags;
    m_flags = normalized;
    QWidget::setWindowFlags(YkFrameTitleBar::nativeFlags(m_flags));
    if (changed)
        emit windowFlagsChanged(int(m_flags));
}

void YkWidgetBase::setWindowFlagsEx(int flagsEx)
{
    if (flagsEx == m_nFlagsEx)
        return;
    m_nFlagsEx = flagsEx;
    emit windowFlagsExChanged(flagsEx);
}

QWidget *YkWidgetBase::clientFrame()
{
    return YkFrameTitleBar::ensureClientFrame(this, "ykWidgetExClient");
}

void YkWidgetBase::postCreateDerivedWidget(bool bHasTitleBar, bool bShowIcon)
{
    // In the base constructor metaObject() would still name the base class, so this must run once
    // the derived object exists.
    if (objectName().isEmpty())
        setObjectName(metaObject()->className());
    clientFrame();
    // A repeated call adds no second title bar. layout() must not be null here.
    if (bHasTitleBar && !m_pTitleBar) {
        m_pTitleBar = new YkFrameTitleBar(this, bShowIcon);
        layout()->setMenuBar(m_pTitleBar);
    }
}
