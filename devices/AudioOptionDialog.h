#pragma once

#include "Framework/YkDialogBase.h"

class QLabel;

// The sound options window. This first form names the speaker whose sound is
// recorded and the microphone in use; the levels, delays, the recording test
// and the built-in speaker controls come with the device work. While it
// exists the home window's level meters are hidden; callers that want them
// back when it goes say so through initFromSettings.
class AudioOptionDialog : public YkDialogBase
{
    Q_OBJECT
public:
    explicit AudioOptionDialog(QWidget *parent = nullptr);
    ~AudioOptionDialog() override;

    // Fills the window from the current settings; restoreLed asks for the
    // level meters to come back when the window goes. Always true.
    bool initFromSettings(bool bRestoreLed);

private:
    QString deviceName(bool bMic) const;

    QLabel *m_pLblSpeaker = nullptr;
    QLabel *m_pLblMic = nullptr;
    bool m_bRestoreLed = false;
};
