/*
 * Builds a frameless-looking client area by hand, a scroll area around one centred label, and
 * sizes the dialog to the picture it is given. The constructor sets up the widgets with both
 * scroll bars off; setImage() turns on the vertical one when the picture is too tall.
 */
#include "screenshot/DlgLongShotPaint.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

DlgLongShotPaint::DlgLongShotPaint(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName("DlgLongShotPaint");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    auto *pOuter = new QVBoxLayout(this);
    pOuter->setSpacing(0);
    pOuter->setContentsMargins(0, 0, 0, 0);
    auto *pClient = new QFrame(this);
    pClient->setObjectName("ykDialogExClient");
    pClient->setFrameShape(QFrame::NoFrame);
    pClient->setFrameShadow(QFrame::Raised);
    pOuter->addWidget(pClient);
    auto *pClientLayout = new QVBoxLayout(pClient);
    pClientLayout->setSpacing(0);
    pClientLayout->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = new QScrollArea(pClient);
    m_pScrollArea->setObjectName("scrollArea");
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the contents grow with the viewport, so a picture smaller than the view stays centred.
    m_pScrollArea->setWidgetResizable(true);
    pClientLayout->addWidget(m_pScrollArea);
    auto *pContents = new QWidget();
    pContents->setObjectName("scrollAreaWidgetContents");
    auto *pGrid = new QGridLayout(pContents);
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_pLblPaint = new QLabel(pContents);
    m_pLblPaint->setObjectName("lblPaint");
    m_pLblPaint->setAlignment(Qt::AlignCenter);
    pGrid->addWidget(m_pLblPaint, 0, 0);
    // The scroll area takes ownership of the contents, which were created without a parent.
    m_pScrollArea->setWidget(pContents);
    postCreateDerivedDialog(false, false, nullptr);
}

void DlgLongShotPaint::setImage(const QImage &image)
{
    m_image = image;
    m_pLblPaint->resize(image.size());
    m_pLblPaint->setPixmap(QPixmap::fromImage(image));
    int nWidth = image.width();
    int nHeight = image.height();
    // A 600 x 2000 picture with the default sizes gives a dialog of 630 x 818: height capped at
    // 800 plus the cover of 18, width plus 30 for the bar. At exactly 800 high no bar is added.
    if (nHeight > m_nDefaultHeight) {
        nHeight = m_nDefaultHeight;
        m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        nWidth += m_nScrollBarWidth;
    }
    resize(nWidth, nHeight + m_nLabelCover);
}
