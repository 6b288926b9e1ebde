#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QPointer>

class DlgWarningRemind;
class QLabel;
class QMovie;

// Waits for the Android phone's answer to the sound-recording permission:
// explains what to press on the phone and closes accepted when it allows.
// A refusal offers to send the request again ("Resend").
class DlgAndroidAudioPermissions : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString moviePath READ moviePath WRITE setMoviePath)
public:
    explicit DlgAndroidAudioPermissions(QWidget *parent = nullptr);

    QString moviePath() const { return m_strMoviePath; }
    void setMoviePath(const QString &strPath) { m_strMoviePath = strPath; }
    // Hides and rejects the refusal prompt while it shows.
    void closePrompt();

public slots:
    void onAudioPermissionsChanged(bool bHas);

private:
    QString m_strMoviePath;
    QMovie *m_pMovie = nullptr;
    QLabel *m_pWaitGif = nullptr;
    bool m_bAnswered = false;
    QPointer<DlgWarningRemind> m_pPrompt;
};
