#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "engine/EngineTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AuditionPlayer;
class AuditionRecorder;

// The recording test of the sound options without its window: a short
// sound-only recording through the program's recording controller, then its
// playback. It acts on its own recording only: its own running flag, never
// the controller's "a recording runs", decides what is stopped and what is
// played, and a recording it did not start is never stopped, replaced or
// deleted.
//
// States: 0 idle, 1 recording, 2 recorded, 3 listening, 4 played back.
class AuditionSession : public QObject
{
    Q_OBJECT
public:
    enum StartResult { Started, OtherRecording, NoRecorder, FolderRefused, InitFailed };

    explicit AuditionSession(QObject *parent = nullptr);
    // Stops a running test and deletes the test's file with its history record.
    ~AuditionSession() override;

    int state() const { return m_nState; }
    void setState(int nState);
    bool isTesting() const { return m_bTesting; }
    QString testFile() const { return m_strTestFile; }

    // Ends an earlier test and player, deletes the earlier test file and
    // starts a new test recording.
    StartResult start(const AudioOption &option);
    // Ends the test recording (when it runs) and plays what it recorded on
    // the window's behalf. False when the engine gave no player.
    bool listen(ScWindow window);
    // Ends the test recording quietly (only when the test runs) and the player.
    void release();

    // The user-visible code of a player's open result (5001 .. 5003).
    static int openErrorCode(int hr);

signals:
    void stateChanged(int nState);
    void secondsChanged(int nSeconds);
    void meter(bool bMic, float fLevel);
    // The recording ended (by itself or at the time limit) or failed.
    void recordingEnded(bool bCompleted);
    // The player could not open the file (code 5001 .. 5003) or broke off.
    void openFailed(int nCode);
    void playbackBroken();

private:
    void onCompleted(bool bSuccess);
    void onFileOpen(int hr);
    void onPlayerCompleted();
    void removeTestFile();

    QPointer<AuditionRecorder> m_pRecorder;
    AuditionPlayer *m_pPlayer = nullptr;
    bool m_bTesting = false;
    bool m_bTestRecorded = false;
    QString m_strTestFile;
    int m_nState = 0;
};
