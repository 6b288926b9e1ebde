/*
 * Shows a frameless pop-up holding a watermark list with a manage button below it, and passes the
 * user's action on as signals. The constructor builds the widgets and wires the list's click
 * signal straight through to the dialog's own. Each loadList call refills the list and then refits
 * the window to it. A language change updates the texts in place.
 */
#include "watermark/WhaterMarkMenuDlg.h"

#include "watermark/PopupListFrame.h"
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
    m_pList = new WMCustomListWidget;
    // The list is created without a parent, so wrap() has to run before parentWidget() can give
    // the background that holds the buttons.
    QVBoxLayout *inner = PopupListFrame::wrap(this, m_pList);
    QWidget *bg = m_pList->parentWidget();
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

// Filling comes first because fitToRows() derives the size from the list's current row count.
void WhaterMarkMenuDlg::loadList(int n)
{
    m_pList->loadPopViewList(n);
    fitToRows();
}

// As tall as its rows (a long library scrolls), as wide as a row.
void WhaterMarkMenuDlg::fitToRows()
{
    const double zoom = YkResourceMgr::getZoomDPI();
    // With 14 rows the height covers 10 and the width grows by the scroll bar; with 4 rows it
    // covers 4 and nothing is added. An item height of 26 at zoom 1.5 gives 39 per row.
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
