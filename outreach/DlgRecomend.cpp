/*
 * Builds a frameless popup with one panel for each item that RecommendList holds at construction;
 * a list changed later does not alter an existing popup. The first show measures the styled panels
 * and sizes the scroll area, and the resize that follows moves the popup to its anchor. Call
 * setShowPos() before showing, because the position is worked out only in resizeEvent().
 */
#include "outreach/DlgRecomend.h"

#include "outreach/RecommendList.h"
#include "outreach/gwRecommend.h"

#include "Framework/YkResourceMgr.h"

#include <QFrame>
#include <QScrollBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The list shows about four panels before it scrolls (at 100 %).
const int kMaxListHeight = 440;

QVBoxLayout *plainVBox(QWidget *pOwner, const char *pszName)
{
    auto *pLayout = new QVBoxLayout(pOwner);
    pLayout->setObjectName(pszName);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

QFrame *plainFrame(QWidget *pParent, const char *pszName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(pszName);
    pFrame->setFrameShape(QFrame::NoFrame);
    return pFrame;
}

QSpacerItem *verticalSpacer()
{
    return new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
}
} // namespace

// buildWidgets() has to come first: it creates m_pRecommendLayout, which the loop fills.
DlgRecomend::DlgRecomend(QWidget *parent)
    : QDialog(parent)
{
    buildWidgets();
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    for (RecommendItem *pItem : RecommendList::instance()->items()) {
        auto *pPanel = new gwRecommend(this);
        pPanel->setRecommendItem(*pItem);
        m_pRecommendLayout->addWidget(pPanel);
    }
}

void DlgRecomend::buildWidgets()
{
    setObjectName("DlgRecomend");
    // Only a starting size; fitToPanels() replaces it at the first show.
    resize(85, 85);
    setWindowTitle(QString());
    QVBoxLayout *pMain = plainVBox(this, "verticalLayout");
    QFrame *pClient = plainFrame(this, "ykDialogExClient");
    pMain->addWidget(pClient);
    QVBoxLayout *pClientLayout = plainVBox(pClient, "verticalLayout_2");
    QFrame *pRecommend = plainFrame(pClient, "frmRecommend");
    pClientLayout->addWidget(pRecommend);
    QVBoxLayout *pRecommendFrameLayout = plainVBox(pRecommend, "verticalLayout_7");

    auto *pScroll = new QScrollArea(pRecommend);
    m_pScrollArea = pScroll;
    pScroll->setObjectName("scrollArea");
    pScroll->setFrameShape(QFrame::NoFrame);
    pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pScroll->setWidgetResizable(true);
    pScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    pRecommendFrameLayout->addWidget(pScroll);

    auto *pContents = new QWidget;
    pContents->setObjectName("scrollAreaWidgetContents");
    QVBoxLayout *pContentsLayout = plainVBox(pContents, "verticalLayout_11");
    QFrame *pProgram = plainFrame(pContents, "frmProgram");
    pContentsLayout->addWidget(pProgram);
    pContentsLayout->addItem(verticalSpacer());
    QVBoxLayout *pProgramLayout = plainVBox(pProgram, "verticalLayout_10");
    // The panels get a layout of their own, so those the constructor adds later still land above
    // the spacer that follows.
    m_pRecommendLayout = new QVBoxLayout;
    m_pRecommendLayout->setObjectName("recommendLayout");
    pProgramLayout->addLayout(m_pRecommendLayout);
    pProgramLayout->addItem(verticalSpacer());
    // Set last, once the contents have their layout, as QScrollArea requires; the scroll area also
    // takes ownership of the parentless widget here.
    pScroll->setWidget(pContents);
}

void DlgRecomend::setShowPos(const QPoint &ptAnchor)
{
    m_ptAnchor = ptAnchor;
}

// Once styled, the popup takes the panels' size, up to a few panels' height;
// more scroll.
void DlgRecomend::showEvent(QShowEvent *event)
{
    if (!m_bFitted) {
        m_bFitted = true;
        fitToPanels();
    }
    QDialog::showEvent(event);
}

void DlgRecomend::fitToPanels()
{
    // Size hints are right only after the style sheet has been applied, hence the polishing before
    // any measuring.
    ensurePolished();
    QWidget *pContents = m_pScrollArea->widget();
    pContents->ensurePolished();
    const QSize szContents = pContents->sizeHint();
    const int nMaxHeight = YkResourceMgr::zoomedPixels(kMaxListHeight);
    int nWidth = szContents.width();
    // A vertical bar takes its width from the panels, and sideways scrolling is off, so room is
    // added for it. At 100 %, contents 600 high give a 440 high list plus the bar's width;
    // contents 300 high stay 300 with nothing added.
    if (szContents.height() > nMaxHeight)
        nWidth += m_pScrollArea->verticalScrollBar()->sizeHint().width();
    m_pScrollArea->setMinimumSize(nWidth, qMin(szContents.height(), nMaxHeight));
    adjustSize();
}

// With the anchor at (1000, 800) and a size of 300 x 440, the top-left corner goes to (700, 360).
void DlgRecomend::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    move(m_ptAnchor.x() - width(), m_ptAnchor.y() - height());
}
