#include "watermark/MouseEffectDlg.h"

#include "watermark/MouseEffectListWidget.h"

#include "Framework/Framework.h"

#include <QFrame>
#include <QVBoxLayout>

MouseEffectDlg::MouseEffectDlg(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName("MouseEffectDlg");
    setAttribute(Qt::WA_TranslucentBackground);
    resize(242, 222);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout_3");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bg = new QFrame(this);
    bg->setObjectName("frmBg");
    outer->addWidget(bg);
    auto *inner = new QVBoxLayout(bg);
    inner->setObjectName("verticalLayout_2");
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_pList = new MouseEffectListWidget(bg);
    m_pList->setObjectName("listWidget");
    m_pList->setFocusPolicy(Qt::NoFocus);
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setLineWidth(0);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setMouseTracking(true);
    Framework::customizeWidgetStyle(m_pList);
    inner->addWidget(m_pList);
    connect(m_pList, &MouseEffectListWidget::sigPopViewListItemClicked, this,
        &MouseEffectDlg::sigPopViewListItemClicked);
}

void MouseEffectDlg::loadEffectList(const QString &strCurrentPath)
{
    m_pList->loadEffectList(strCurrentPath);
}
