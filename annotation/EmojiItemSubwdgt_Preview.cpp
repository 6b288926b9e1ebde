/*
 * Wraps one EmojiPreviewFrm in a frame without margins and hands it the image path, keeping no
 * copy.
 */
#include "annotation/EmojiItemSubwdgt_Preview.h"

#include "annotation/EmojiPreviewFrm.h"

#include <QVBoxLayout>

EmojiItemSubwdgt_Preview::EmojiItemSubwdgt_Preview(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("EmojiItemSubwdgt_Preview");
    resize(234, 140);
    // Qt does not pass mouse tracking on to children, so the inner frame gets its own call below.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setObjectName("verticalLayout_4");
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pShow = new EmojiPreviewFrm(this);
    m_pShow->setObjectName("frmShow");
    m_pShow->setMouseTracking(true);
    pLayout->addWidget(m_pShow);
}

void EmojiItemSubwdgt_Preview::setImagePath(const QString &strPath)
{
    m_pShow->setImagePath(strPath);
}
