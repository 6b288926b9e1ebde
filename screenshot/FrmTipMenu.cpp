/*
 * A word-wrapped label that fills its frame and shows a built-in tip until setText replaces it.
 * The text lives in the label alone, so setting and reading it both go straight there.
 */
#include "screenshot/FrmTipMenu.h"

#include <QLabel>
#include <QHBoxLayout>

FrmTipMenu::FrmTipMenu(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("FrmTipMenu");
    resize(331, 64);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(0);
    // No margins, so the label covers the whole frame.
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLblText = new QLabel(this);
    m_pLblText->setObjectName("label");
    m_pLblText->setWordWrap(true);
    // Its own text until the caller gives one: what a key frame is for.
    m_pLblText->setText(tr("Videos with longer keyframe interval can be compressed into smaller files. The keyframe "
                           "also affects the accuracy of positioning during playback and cutting."));
    pLayout->addWidget(m_pLblText);
}

void FrmTipMenu::setText(const QString &strText)
{
    m_pLblText->setText(strText);
}

QString FrmTipMenu::text() const
{
    return m_pLblText->text();
}
