/*
 * Puts a ThumbFrame on the single page of a stack, with no margins at any level, so that the
 * picture fills the frame.
 */
#include "annotation/EmojiPreviewFrm.h"

#include "uikit/ThumbFrame.h"

#include <QStackedWidget>
#include <QVBoxLayout>

EmojiPreviewFrm::EmojiPreviewFrm(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("EmojiPreviewFrm");
    resize(400, 432);
    setFrameShape(QFrame::NoFrame);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setObjectName("verticalLayout");
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto *pStack = new QStackedWidget(this);
    pStack->setObjectName("stackedWidget");
    pLayout->addWidget(pStack);
    auto *pPage = new QWidget(pStack);
    pPage->setObjectName("pageNormal");
    pStack->addWidget(pPage);
    auto *pPageLayout = new QVBoxLayout(pPage);
    pPageLayout->setObjectName("verticalLayout_2");
    pPageLayout->setContentsMargins(0, 0, 0, 0);
    pPageLayout->setSpacing(0);
    m_pPic = new ThumbFrame(pPage);
    m_pPic->setObjectName("frmPic");
    m_pPic->setFrameShape(QFrame::NoFrame);
    pPageLayout->addWidget(m_pPic);
}

void EmojiPreviewFrm::setImagePath(const QString &strPath)
{
    // The path goes straight into a field of the ThumbFrame, which cannot notice the change; the
    // update() after it asks for the repaint.
    m_pPic->m_strImagePath = strPath;
    m_pPic->update();
}
