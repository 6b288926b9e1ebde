/*
 * Builds a frameless top-level window whose whole client area is one WatermarkEditorFrame, without
 * borders, margins or spacing around it. The caller reaches the canvas through getEditFrame() to
 * load the background and the watermark, then runs the dialog; the canvas's sgAcceptDlg signal
 * ends it as accepted.
 */
#include "watermark/DlgScreenEditWaterMark.h"

#include "watermark/WatermarkEditorFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

DlgScreenEditWaterMark::DlgScreenEditWaterMark(QWidget *parent)
    : YkDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgScreenEditWaterMark"));
    setWindowTitle(QString());
    resize(340, 225);
    // A window of its own (not a tool window of the manager), so it keeps a
    // task-bar entry while the manager is hidden.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QWidget *pClient = clientFrame();
    if (auto *pFrame = qobject_cast<QFrame *>(pClient)) {
        pFrame->setFrameShape(QFrame::NoFrame);
        pFrame->setFrameShadow(QFrame::Plain);
    }
    auto *pClientLayout = qobject_cast<QBoxLayout *>(pClient->layout());
    // A widget holds only one layout, so a box layout already on the client is reused and one is
    // created only when none is found.
    if (!pClientLayout)
        pClientLayout = new QVBoxLayout(pClient);
    pClientLayout->setSpacing(0);
    pClientLayout->setContentsMargins(0, 0, 0, 0);
    auto *pRow = new QHBoxLayout;
    pRow->setSpacing(0);
    pRow->setContentsMargins(0, 0, 0, 0);
    m_pEditFrame = new WatermarkEditorFrame(pClient);
    m_pEditFrame->setObjectName(QStringLiteral("frmContent"));
    pRow->addWidget(m_pEditFrame);
    pClientLayout->addLayout(pRow);
    postCreateDerivedDialog(false, false, nullptr);
    m_pEditFrame->setShowOKButton(true);
    connect(m_pEditFrame, &WatermarkEditorFrame::sgAcceptDlg, this, &QDialog::accept);
}
