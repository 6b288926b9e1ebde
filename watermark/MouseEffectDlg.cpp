/*
 * A frameless pop-up, closed by a press outside it, that hosts the click-sound list, hands refills
 * down to it and passes the list's choice signal on unchanged.
 */
#include "watermark/MouseEffectDlg.h"

#include "watermark/MouseEffectListWidget.h"
#include "watermark/PopupListFrame.h"


MouseEffectDlg::MouseEffectDlg(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName("MouseEffectDlg");
    m_pList = new MouseEffectListWidget;
    PopupListFrame::wrap(this, m_pList);
    connect(m_pList, &MouseEffectListWidget::sigPopViewListItemClicked, this,
        &MouseEffectDlg::sigPopViewListItemClicked);
}

void MouseEffectDlg::loadEffectList(const QString &strCurrentPath)
{
    m_pList->loadEffectList(strCurrentPath);
}
