#include "devices/DlgCameraStreamToolbar.h"

#include "devices/CameraHost.h"
#include "devices/CameraManager.h"

#include <QHBoxLayout>
#include <QPushButton>

DlgCameraStreamToolbar::DlgCameraStreamToolbar(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DlgCameraStreamToolbar"));
    setWindowTitle(tr("Webcam Recorder"));
    QWidget *pClient = clientFrame();
    auto *pRow = new QHBoxLayout();
    auto button = [&](const QString &strText, const QString &strName) {
        auto *pButton = new QPushButton(strText, pClient);
        pButton->setObjectName(strName);
        pRow->addWidget(pButton);
        return pButton;
    };
    m_pBtnStart = button(tr("Start"), QStringLiteral("btnStart"));
    m_pBtnPause = button(tr("Pause"), QStringLiteral("btnPause"));
    m_pBtnResume = button(tr("Resume"), QStringLiteral("btnResume"));
    m_pBtnStop = button(tr("Stop"), QStringLiteral("btnStop"));
    m_pBtnProperty = button(tr("Property"), QStringLiteral("btnProperty"));
    auto *pLayout = qobject_cast<QBoxLayout *>(pClient->layout());
    if (!pLayout)
        pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(16, 10, 16, 10);
    pLayout->addLayout(pRow);
    connect(m_pBtnStart, &QPushButton::clicked, this, &DlgCameraStreamToolbar::onStart);
    connect(m_pBtnStop, &QPushButton::clicked, this, &DlgCameraStreamToolbar::onStop);
    connect(m_pBtnPause, &QPushButton::clicked, this, &DlgCameraStreamToolbar::onPause);
    connect(m_pBtnResume, &QPushButton::clicked, this, &DlgCameraStreamToolbar::onResume);
    connect(m_pBtnProperty, &QPushButton::clicked, CameraManager::instance(), &CameraManager::showPropertyPage);
    initState();
    postCreateDerivedDialog(true);
}

void DlgCameraStreamToolbar::setPropertyEnabled(bool bEnabled)
{
    m_pBtnProperty->setEnabled(bEnabled);
}

void DlgCameraStreamToolbar::setRecordingState(bool bRecording, bool bPaused)
{
    m_pBtnStart->setVisible(!bRecording);
    m_pBtnStop->setVisible(bRecording);
    m_pBtnPause->setVisible(bRecording && !bPaused);
    m_pBtnResume->setVisible(bRecording && bPaused);
}

void DlgCameraStreamToolbar::initState()
{
    setRecordingState(false, false);
}

void DlgCameraStreamToolbar::onStart()
{
    setRecordingState(true, false);
    CameraManager::instance()->startCameraRecord();
}

void DlgCameraStreamToolbar::onStop()
{
    initState();
    CameraManager::instance()->stopRecord();
}

void DlgCameraStreamToolbar::onPause()
{
    CameraHost::instance()->pauseRecord();
    setRecordingState(true, true);
}

void DlgCameraStreamToolbar::onResume()
{
    CameraHost::instance()->resumeRecord();
    setRecordingState(true, false);
}

void DlgCameraStreamToolbar::quit()
{
    hide();
    deleteLater();
}
