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
    }
    pRow->addStretch();
    pLayout->addLayout(pRow);
    pLayout->addStretch();
    postCreateDerivedDialog(true, false, nullptr);
}

void DlgMirrorRecorder::reject()
{
    YkDialogBase::reject();
    MirrorManager::instance()->closeMirror();
}
