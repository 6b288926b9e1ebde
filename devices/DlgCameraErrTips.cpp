/*
 * Shows a camera error with a link to the feedback form and a list of cameras to switch to. The
 * constructor builds the widgets, sets the text and fills the list before it connects the list's
 * change signal, so filling cannot be taken for a choice. A choice by the user stores the camera's
 * identifier and accepts the dialog. The first camera's identifier is stored already while
 * filling, so a caller has to look at the dialog's result before it uses chosenId.
 */
#include "devices/DlgCameraErrTips.h"

#include "Framework/YkProductInfo.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "devices/DeviceManager.h"
#include "engine/EngineString.h"
#include "outreach/FeedBackDialog.h"
#include "settings/ParameterInfo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame *plainFrame(const QString &strName, QWidget *parent)
{
    auto *pFrame = new QFrame(parent);
    pFrame->setObjectName(strName);
    pFrame->setFrameShape(QFrame::NoFrame);
    pFrame->setFrameShadow(QFrame::Raised);
    return pFrame;
}

// The constructor argument installs the layout on the parent widget, which can hold one layout, so
// call this once for a widget.
template <class Layout> Layout *plainLayout(const QString &strName, QWidget *parent)
{
    auto *pLayout = new Layout(parent);
    pLayout->setObjectName(strName);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

} // namespace

DlgCameraErrTips::DlgCameraErrTips(const QString &strMessage, QWidget *parent)
    : YkDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgCameraErrTips"));
    buildForm();
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // The href is a mere token: a click reports it through linkActivated, and openFeedback does
    // not look at it.
    m_pLblInfo->setText(strMessage + "<a href= '123' >" + tr("Report error message") + "</a>");
    setWindowTitle(YkProductInfo::instance()->productName());
    connect(m_pLblInfo, &QLabel::linkActivated, this, &DlgCameraErrTips::openFeedback);
    fillCameras();
    // Must stay after fillCameras: its last setCurrentIndex runs with signals on and would
    // otherwise accept the dialog before it is shown.
    connect(m_pCmbCameras, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &DlgCameraErrTips::onHandleCmbChange);
    postCreateDerivedDialog(true);
}

void DlgCameraErrTips::buildForm()
{
    auto *pTop = plainLayout<QVBoxLayout>(QStringLiteral("verticalLayout"), this);
    QFrame *pClient = plainFrame(QStringLiteral("ykDialogExClient"), this);
    pTop->addWidget(pClient);
    auto *pClientLayout = plainLayout<QVBoxLayout>(QStringLiteral("verticalLayout_3"), pClient);
    QFrame *pFrame = plainFrame(QStringLiteral("frame"), pClient);
    pClientLayout->addWidget(pFrame);
    auto *pColumns = plainLayout<QHBoxLayout>(QStringLiteral("horizontalLayout"), pFrame);

    QFrame *pFrmIcon = plainFrame(QStringLiteral("frmIcon"), pFrame);
    auto *pIconLayout = plainLayout<QVBoxLayout>(QStringLiteral("verticalLayout_2"), pFrmIcon);
    auto *pIcon = new QLabel(pFrmIcon);
    pIcon->setObjectName(QStringLiteral("lblIcon"));
    pIconLayout->addWidget(pIcon);
    pIconLayout->addStretch();
    pColumns->addWidget(pFrmIcon);

    QFrame *pFrmTips = plainFrame(QStringLiteral("frmTips"), pFrame);
    auto *pTipsLayout = plainLayout<QVBoxLayout>(QStringLiteral("verticalLayout_4"), pFrmTips);
    m_pLblInfo = new QLabel(pFrmTips);
    m_pLblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_pLblInfo->setWordWrap(true);
    m_pLblInfo->setTextFormat(Qt::RichText);
    // With this off a click on the link emits linkActivated instead of opening a browser.
    m_pLblInfo->setOpenExternalLinks(false);
    pTipsLayout->addWidget(m_pLblInfo);
    QFrame *pFrame2 = plainFrame(QStringLiteral("frame_2"), pFrmTips);
    auto *pRow = plainLayout<QHBoxLayout>(QStringLiteral("horizontalLayout_2"), pFrame2);
    auto *pLabel = new QLabel(tr("Camera:"), pFrame2);
    pLabel->setObjectName(QStringLiteral("label_3"));
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pRow->addWidget(pLabel);
    m_pCmbCameras = new NoWheelCombobox(pFrame2);
    m_pCmbCameras->setObjectName(QStringLiteral("cmbCameras"));
    pRow->addWidget(m_pCmbCameras);
    pRow->addStretch();
    pTipsLayout->addWidget(pFrame2);
    pTipsLayout->addStretch();
    pColumns->addWidget(pFrmTips, 1);
}

void DlgCameraErrTips::fillCameras()
{
    m_pCmbCameras->blockSignals(true);
    m_pCmbCameras->clear();
    const QList<CameraDeviceInfo> cameras = DeviceManager::instance()->getCameraList();
    // With no camera there is nothing to choose: the list is hidden and chosenId stays empty.
    if (cameras.isEmpty()) {
        m_pCmbCameras->hide();
        return;
    }
    for (const CameraDeviceInfo &camera : cameras)
        m_pCmbCameras->addItem(fromEngineString(camera.name), fromEngineString(camera.id));
    m_strChosenId = m_pCmbCameras->itemData(0).toString();
    m_pCmbCameras->blockSignals(false);
    // The first item added to an empty combo box becomes current by itself, so a single camera
    // needs no lookup.
    if (cameras.size() < 2)
        return;
    const int nStored = m_pCmbCameras->findData(ParameterInfo::instance()->getCameraOption().deviceId);
    if (nStored >= 0)
        m_pCmbCameras->setCurrentIndex(nStored);
}

// The signal comes for a changed index, so picking the entry that is already shown leaves the
// dialog open.
void DlgCameraErrTips::onHandleCmbChange(int nIndex)
{
    m_strChosenId = m_pCmbCameras->itemData(nIndex).toString();
    accept();
}

void DlgCameraErrTips::openFeedback()
{
    auto *pFeedback = new FeedBackDialog(this);
    // This dialog stays on top itself and could cover a feedback form without the same flag. The
    // flags are set before show because changing them hides a window.
    pFeedback->setWindowFlags(pFeedback->windowFlags() | Qt::WindowStaysOnTopHint);
    pFeedback->setModal(true);
    pFeedback->show();
    pFeedback->exec();
    delete pFeedback;
}
