/*
 * Builds a small frameless popup with a hint and two buttons, and places it above an anchor point.
 * Opening it takes shouldShow() first, then setShowPos(), which sizes the popup to its owner
 * window and moves it; every later resize places it again from the stored anchor. The choice not
 * to be reminded is only noted by the button and reaches the settings in the destructor.
 */
#include "watermark/DlgWaterMarkHelp.h"

#include "Framework/YkSettings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char kRemindKey[] = "Remind/WaterMarkSelect";
} // namespace

// As a Qt::Popup it also closes on a click outside it; m_bNotRemind stays false then, so the hint
// appears again next time.
DlgWaterMarkHelp::DlgWaterMarkHelp(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName("DlgWaterMarkHelp");
    setAttribute(Qt::WA_TranslucentBackground);
    resize(674, 131);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *client = new QFrame(this);
    client->setObjectName("ykDialogExClient");
    outer->addWidget(client);
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setObjectName("verticalLayout_3");
    auto *contents = new QFrame(client);
    contents->setObjectName("frmContents");
    clientLayout->addWidget(contents);
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName("verticalLayout_2");
    contentsLayout->setSpacing(10);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto *hintRow = new QHBoxLayout;
    hintRow->setObjectName("horizontalLayout_2");
    auto *icon = new QLabel(contents);
    icon->setObjectName("lblIcon");
    hintRow->addWidget(icon);
    auto *hint = new QLabel(contents);
    hint->setObjectName("lblHint");
    hint->setWordWrap(true);
    hint->setText(tr("You have selected the image watermark. You can click Modify Now to change the watermark’s "
                     "position and size in the recording screen. If you don’t change, the image watermark "
                     "display may be too large."));
    hintRow->addWidget(hint, 1);
    contentsLayout->addLayout(hintRow);
    auto *buttons = new QFrame(contents);
    buttons->setObjectName("frmButtonGroup");
    contentsLayout->addWidget(buttons);
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setObjectName("horizontalLayout");
    buttonsLayout->setSpacing(0);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnNotRemind = new QPushButton(tr("Don't remind me"), buttons);
    m_pBtnNotRemind->setObjectName("btnNotRemind");
    buttonsLayout->addWidget(m_pBtnNotRemind);
    buttonsLayout->addStretch();
    m_pBtnOK = new QPushButton(tr("Modify Now"), buttons);
    m_pBtnOK->setObjectName("btnOK");
    buttonsLayout->addWidget(m_pBtnOK);
    connect(m_pBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pBtnNotRemind, &QPushButton::clicked, this, [this]() {
        m_bNotRemind = true;
        reject();
    });
}

DlgWaterMarkHelp::~DlgWaterMarkHelp()
{
    // Stored for each way the dialog can end, but only if the button set the flag.
    if (m_bNotRemind)
        YkSettings::instance()->setApplicationParam(kRemindKey, 1);
}

bool DlgWaterMarkHelp::shouldShow()
{
    return YkSettings::instance()->applicationParam(kRemindKey, 0).toInt() == 0;
}

void DlgWaterMarkHelp::setShowPos(const QPoint &pos)
{
    m_ptAnchor = pos;
    fitOwner();
    place();
}

// No wider than the window it belongs to (the hint's lines wrap instead),
// and as tall as its lines need at that width and the display's zoom.
void DlgWaterMarkHelp::fitOwner()
{
    // Measured with the skin's paddings.
    ensurePolished();
    // The order decides who wins: the width is first cut to the owner's, then raised to the
    // minimum the contents need. With 674 wanted, an owner of 640 and a minimum of 300 the result
    // is 640.
    int nWidth = width();
    if (QWidget *pOwner = parentWidget() ? parentWidget()->window() : nullptr)
        nWidth = qMin(nWidth, pOwner->width());
    nWidth = qMax(nWidth, minimumSizeHint().width());
    const int nHeight = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(nWidth) : sizeHint().height();
    resize(nWidth, qMax(nHeight, minimumSizeHint().height()));
}

void DlgWaterMarkHelp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The position depends on the width and height, so a new size needs a new place to stay
    // centred above the anchor.
    place();
}

void DlgWaterMarkHelp::place()
{
    // An anchor at (500, 400) with a size of 674 x 131 gives (163, 269).
    QPoint at(m_ptAnchor.x() - width() / 2, m_ptAnchor.y() - height());
    if (QWidget *pOwner = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect rcOwner = pOwner->geometry();
        // QRect::right() is left + width - 1, hence the + 1. The outer qMax makes the left and top
        // edges win when the popup is larger than its owner.
        at.setX(qMax(rcOwner.left(), qMin(at.x(), rcOwner.right() + 1 - width())));
        at.setY(qMax(rcOwner.top(), qMin(at.y(), rcOwner.bottom() + 1 - height())));
    }
    move(at);
}
