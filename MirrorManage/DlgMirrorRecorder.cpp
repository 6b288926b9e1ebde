#include "MirrorManage/DlgMirrorRecorder.h"

#include "MirrorManage/MirrorManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

DlgMirrorRecorder::DlgMirrorRecorder(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DlgMirrorRecorder"));
    setWindowTitle(tr("Veruz Izururuv"));
    resize(640, 250);
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(24, 16, 24, 24);
    pLayout->setSpacing(16);
    auto *pTitle = new QLabel(tr("Please select your device type"), pClient);
    pTitle->setObjectName(QStringLiteral("lblPhoneSelectTittle"));
    pTitle->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pTitle);
    auto *pRow = new QHBoxLayout;
    pRow->setSpacing(24);
    pRow->addStretch();
    for (const auto &choice : {std::make_pair("btniOSSelect", tr("iOS Recorder")),
             std::make_pair("btnAndroidSelect", tr("Android Recorder"))}) {
        auto *pButton = new QToolButton(pClient);
        pButton->setObjectName(QLatin1String(choice.first));
        pButton->setText(choice.second);
        pButton->setMinimumSize(160, 64);
        pButton->setEnabled(false);
        pRow->addWidget(pButton);
        if (pButton->objectName() == QLatin1String("btnAndroidSelect")) {
            // Only a phone the USB link already knows can be reached yet.
            pButton->setEnabled(MirrorManager::instance()->getAndroidDeviceCount() > 0);
            connect(pButton, &QToolButton::clicked, this, &DlgMirrorRecorder::onConnectUsbAndroid);
        }
    }
    pRow->addStretch();
    pLayout->addLayout(pRow);
    pLayout->addStretch();
    postCreateDerivedDialog(true, false, nullptr);
    MirrorManager *pManager = MirrorManager::instance();
    connect(pManager, &MirrorManager::connected, this, &QWidget::hide);
    connect(pManager, &MirrorManager::showDlgMirrorRecorder, this, &QWidget::show);
}

void DlgMirrorRecorder::onConnectUsbAndroid()
{
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    pManager->setAndroid(true);
    pManager->setUSBConnectPending(true);
    emit pManager->sgUSBConnectAndroid();
}

void DlgMirrorRecorder::reject()
{
    YkDialogBase::reject();
    MirrorManager::instance()->closeMirror();
}
