#pragma once

#include "Framework/ui/YkDialogBase.h"

class QPushButton;

// The webcam recorder's toolbar in its first form: start and stop, pause
// and resume, and close, under the camera window. Recording goes through
// the webcam manager.
class DlgCameraStreamToolbar : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgCameraStreamToolbar(QWidget *parent = nullptr);

    void setCurrentCamera(const QString &strId) { m_strCurrentId = strId; }
    void setPropertyEnabled(bool bEnabled);
    void refreshDevices() { }
    // The recording's state after its end: the page of options comes with
    // the full toolbar.
    void showOptionPage() { }
    // Hides the toolbar for good.
    void quit();

public slots:
    void onStart();
    void onStop();
    void onPause();
    void onResume();
    // Back to the idle layout (no recording).
    void initState();

protected:
    void reject() override { accept(); }

private:
    void setRecordingState(bool bRecording, bool bPaused);

    QPushButton *m_pBtnStart = nullptr;
    QPushButton *m_pBtnStop = nullptr;
    QPushButton *m_pBtnPause = nullptr;
    QPushButton *m_pBtnResume = nullptr;
    QPushButton *m_pBtnProperty = nullptr;
    QString m_strCurrentId;
};
