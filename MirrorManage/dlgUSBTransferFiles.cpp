/*
 * Builds a fixed guide dialog entirely in its constructor: the texts, a picture label and the OK
 * button are laid out first, then the base class finishes the dialog. The height is worked out
 * last, because it depends on the polished style and on how the texts wrap at the final width.
 */
#include "MirrorManage/dlgUSBTransferFiles.h"

#include "MirrorManage/GuideForm.h"

#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

dlgUSBTransferFiles::dlgUSBTransferFiles(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName(QStringLiteral("dlgUSBTransferFiles"));
    setWindowTitle(tr("Switch Connection Mode"));
    // A starting size: the width is kept, while the height is a lower bound that the end of the
    // constructor may raise.
    resize(616, 168);
    QWidget *pClient = clientFrame();
    auto *pLayout = GuideForm::layout<QVBoxLayout>(pClient, true);
    pLayout->setContentsMargins(20, 12, 20, 16);
    GuideForm::label(pClient, pLayout, "lblTitle",
        tr("Please follow the steps below to switch USB connection mode to \"Transfer files\" or \"MTP\" mode."));
    GuideForm::label(pClient, pLayout, "lblTips",
        tr("Note: These steps may not exactly match to every mobilephone. Just view this guide as a reference."));
    // The label has no text of its own; it holds the place for the skin's picture.
    GuideForm::label(pClient, pLayout, "lblStepsImage", QString(), Qt::AlignCenter, false);
    QFrame *pSteps = GuideForm::frame(pClient, pLayout, "frmSteps");
    auto *pStepsLayout = GuideForm::layout<QVBoxLayout>(pSteps, true);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    GuideForm::label(pSteps, pStepsLayout, "lblStep1",
        tr("1. Connect your phone to computer, and swipe down from the top of phone screen to open the notification "
           "panel."),
        topLeft);
    GuideForm::label(pSteps, pStepsLayout, "lblStep2",
        tr("2. Find and tap the \"USB Connection\" mode. (Possibly tap twice on some phones.)"), topLeft);
    GuideForm::label(pSteps, pStepsLayout, "lblStep3",
        tr("3. Make sure you have selected \"Transfer files\" or \"MTP\" mode."), topLeft);
    QFrame *pOk = GuideForm::frame(pClient, pLayout, "frmOK");
    auto *pOkLayout = GuideForm::layout<QHBoxLayout>(pOk);
    // Equal stretches on both sides keep the button centred.
    pOkLayout->addStretch();
    auto *pBtnOK = new QToolButton(pOk);
    pBtnOK->setObjectName(QStringLiteral("btnOK"));
    pBtnOK->setText(tr("OK"));
    pOkLayout->addWidget(pBtnOK);
    pOkLayout->addStretch();
    connect(pBtnOK, &QToolButton::clicked, this, &QDialog::accept);
    postCreateDerivedDialog(true, false, nullptr);
    // The skin sets the picture's size: the window grows to hold it and the
    // wrapped steps under it, or the picture is drawn over the first step.
    ensurePolished();
    // Wrapped labels make the height depend on the width, so it is asked for at the current width;
    // the plain size hint serves layouts without that dependence.
    QLayout *pTop = layout();
    const int nNeeded = pTop->hasHeightForWidth() ? pTop->totalHeightForWidth(width()) : pTop->totalSizeHint().height();
    // The window grows but never shrinks here: at a height of 168, a need of 420 gives 420 and a
    // need of 150 leaves 168.
    resize(width(), qMax(height(), nNeeded));
}
