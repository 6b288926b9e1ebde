#pragma once

// What the webcam tests put around the webcam manager: a host whose
// recording state the test sets and which keeps the events sent and the
// privacy guides shown, and an answerer of the camera error dialog.

#include "devices/CameraHost.h"
#include "devices/DlgCameraErrTips.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QTimer>

class CameraTestHost : public CameraHost
{
public:
    CameraTestHost() { CameraHost::setInstance(this); }
    ~CameraTestHost() override { CameraHost::setInstance(nullptr); }

    bool isRecordStarted() override { return bRecording; }
    int recordSource() override { return nSource; }
    int privacyGuide() override
    {
        ++nGuides;
        return nGuideAnswer;
    }
    void sendEvent(int nType, const QString &strAction, const QString &strLabel) override
    {
        lstEvents << QStringLiteral("%1 %2 %3").arg(nType).arg(strAction, strLabel);
    }
    void runHistoryWindow() override { ++nHistoryRuns; }

    bool bRecording = false;
    int nSource = 1;
    int nGuideAnswer = 2;
    int nGuides = 0;
    int nHistoryRuns = 0;
    QStringList lstEvents;
};

// Answers every camera error dialog that opens while it lives: keeps its
// message and the cameras it offers, then picks the camera at nPick (no
// pick: closes the dialog).
class ErrTipsAnswerer : public QObject
{
public:
    explicit ErrTipsAnswerer(int nPick = -1)
        : m_nPick(nPick)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            auto *dlg = qobject_cast<DlgCameraErrTips *>(QApplication::activeModalWidget());
            if (!dlg || dlg->property("answered").toBool())
                return;
            dlg->setProperty("answered", true);
            lstMessages << dlg->findChild<QLabel *>(QStringLiteral("lblInfo"))->text();
            auto *combo = dlg->findChild<QComboBox *>(QStringLiteral("cmbCameras"));
            nOffered = combo->isHidden() ? 0 : combo->count();
            if (m_nPick >= 0)
                combo->setCurrentIndex(m_nPick);
            // A pick of the camera already shown changes nothing: only
            // closing is left.
            if (dlg->isVisible())
                dlg->reject();
        });
        timer->start(10);
    }
    QStringList lstMessages;
    int nOffered = -1;

private:
    int m_nPick;
};
