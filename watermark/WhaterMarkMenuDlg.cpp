#include "watermark/WhaterMarkMenuDlg.h"

#include "watermark/WMCustomListWidget.h"

#include "Framework/Framework.h"
#include "Framework/YkResourceMgr.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Rows the pop-up shows before its list scrolls.
const int kMostRowsShown = 10;
} // namespace

WhaterMarkMenuDlg::WhaterMarkMenuDlg(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("WhaterMarkMenuDlg"));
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
    m_pList = new WMCustomListWidget(bg);
    m_pList->setObjectName(QStringLiteral("listWidget"));
    m_pList->setFocusPolicy(Qt::NoFocus);
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setLineWidth(0);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setMouseTracking(true);
    Framework::customizeWidgetStyle(m_pList);
    inner->addWidget(m_pList);
    auto *btns = new QFrame(bg);
    btns->setObjectName("frmBtns");
    inner->addWidget(btns);
    auto *btnsLayout = new QVBoxLayout(btns);
    btnsLayout->setObjectName("verticalLayout");
    btnsLayout->setContentsMargins(0, 0, 0, 0);
    auto *manage = new QFrame(btns);
    manage->setObjectName("frmAMWaterMark");
    btnsLayout->addWidget(manage);
    auto *manageLayout = new QHBoxLayout(manage);
    manageLayout->setObjectName("horizontalLayout_2");
    manageLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnManage = new QToolButton(manage);
    m_pBtnManage->setObjectName(QStringLiteral("btnAMWaterMark"));
    m_pBtnManage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pBtnManage->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pBtnManage->setFocusPolicy(Qt::NoFocus);
    manageLayout->addWidget(m_pBtnManage);
    retranslate();
    connect(m_pBtnManage, &QToolButton::clicked, this, &WhaterMarkMenuDlg::onBtnAMWaterMarkClicked);
    connect(m_pList, &WMCustomListWidget::sigPopViewListItemClicked, this,
        &WhaterMarkMenuDlg::sigPopViewListItemClicked);
}

void WhaterMarkMenuDlg::retranslate()
{
    m_pBtnManage->setText(tr("Manage"));
}

void WhaterMarkMenuDlg::onBtnAMWaterMarkClicked()
{
    emit sigBtnAMWaterMarkClicked();
}

void WhaterMarkMenuDlg::loadList(int n)
{
    m_pList->loadPopViewList(n);
    fitToRows();
}

// As tall as its rows (a long library scrolls), as wide as a row.
void WhaterMarkMenuDlg::fitToRows()
{
    const double zoom = YkResourceMgr::getZoomDPI();
    const int nRows = qMin(m_pList->count(), kMostRowsShown);
    const int nRowHeight = int(m_pList->listViewItemSize().height() * zoom);
    int nWidth = int(m_pList->listViewItemSize().width() * zoom);
    if (m_pList->count() > nRows)
        nWidth += m_pList->verticalScrollBar()->sizeHint().width();
    m_pList->setFixedSize(nWidth, nRows * nRowHeight + 2 * m_pList->frameWidth());
    adjustSize();
}

void WhaterMarkMenuDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        m_pList->retranslateNoWaterMark();
    }
    QDialog::changeEvent(event);
}
