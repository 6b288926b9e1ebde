/*
 * Forwards flag changes and frame building to the YkWindowChrome member and turns the changes it
 * reports into the Qt property signals.
 */
#include "Framework/ui/YkWidgetBase.h"

YkWidgetBase::YkWidgetBase(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent)
    , m_chrome(this, flags, Qt::Window, "ykWidgetExClient", QString())
{
    // A QWidget subclass does not paint its style sheet background without this.
    setAttribute(Qt::WA_StyledBackground, true);
}

YkWidgetBase::~YkWidgetBase() = default;

void YkWidgetBase::setWindowFlags(Qt::WindowFlags flags)
{
    // The signal carries the stored, normalized flags, not the argument.
    if (m_chrome.setFlags(flags))
        emit windowFlagsChanged(windowFlagsValue());
}

void YkWidgetBase::setWindowFlagsEx(int flagsEx)
{
    if (m_chrome.setFlagsEx(flagsEx))
        emit windowFlagsExChanged(flagsEx);
}

QWidget *YkWidgetBase::clientFrame()
{
    return m_chrome.clientFrame();
}

void YkWidgetBase::postCreateDerivedWidget(bool bHasTitleBar, bool bShowIcon)
{
    m_chrome.buildFrame(bHasTitleBar, bShowIcon, nullptr);
}
