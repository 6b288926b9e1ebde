#include "recording/GwFloatWindow.h"

#include "Framework/YkSettings.h"

GwFloatWindow::GwFloatWindow(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("GwFloatWindow");
    resize(260, 56);
    const QPoint pos = YkSettings::instance()->applicationParam("FloatWindow/Pos", QPoint(-1, -1)).toPoint();
    if (pos != QPoint(-1, -1))
        move(pos);
}

GwFloatWindow::~GwFloatWindow() = default;

void GwFloatWindow::setRecordMode(int nRecordMode)
{
    m_nRecordMode = nRecordMode;
}

void GwFloatWindow::setGameButtonIcon(const QPixmap &) { }
void GwFloatWindow::setWindowButtonIcon(const QPixmap &) { }
void GwFloatWindow::setMenus(QMenu *, QMenu *, QMenu *) { }

void GwFloatWindow::setDisplayChecked(bool bChecked)
{
    m_bDisplayChecked = bChecked;
}

void GwFloatWindow::initContextMenu() { }

void GwFloatWindow::savePosition()
{
    YkSettings::instance()->setApplicationParam("FloatWindow/Pos", pos());
    YkSettings::instance()->setApplicationParam("FloatWindow/OutOfScreen", false);
}

void GwFloatWindow::onTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger) {
        show();
        raise();
    }
}
