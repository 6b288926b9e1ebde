#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "engine/EngineTypes.h"
#include "history/HistoryFileUtils.h"
#include "recording/core/SizeForecast.h"
#include "recording/core/ToolUsage.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QWidget>

class CCanvas;
class CCanvasShapeObject;
class NextSegmentCallback;
class QTimer;
class RecoderCallback;
class TopMostHintDlg;

// The process-wide recording controller and the only owner of the engine's
// recorder objects. Every kind of recording is prepared, started, paused,
// resumed, cut into segments, stopped and snapshotted through it; the other
// windows follow its signals, all emitted on the GUI thread.
//
// A recording goes Prepared (initVideoRecord / initAudioRecord) -> Recording
// (onStartRecord, the 500 ms tick runs) <-> Paused -> Idle (onStopRecord,
// recorders released). It is a widget only so that the skin's style sheet
// can give it the recording frame colours; it is never shown.
class RecordControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString recordingLineColors READ recordingLineColors WRITE setRecordingLineColors)
    Q_PROPERTY(QString pauseLineColors READ pauseLineColors WRITE setPauseLineColors)
    Q_PROPERTY(QString recordingLineTypes READ recordingLineTypes WRITE setRecordingLineTypes)
    Q_PROPERTY(QString pauseLineTypes READ pauseLineTypes WRITE setPauseLineTypes)
    Q_PROPERTY(QString recordingFillColors READ recordingFillColors WRITE setRecordingFillColors)
    Q_PROPERTY(QString pauseFillColors READ pauseFillColors WRITE setPauseFillColors)
    Q_PROPERTY(QString recordingSizes READ recordingSizes WRITE setRecordingSizes)
    Q_PROPERTY(QString pauseSizes READ pauseSizes WRITE setPauseSizes)

public:
    static RecordControl *instance();
    // Ends the controller (its recorders first); used at program exit and by tests.
    static void release();

    // ---- Preparing ----
    // Checks the output folder (valid, writable, 2 GB free), asking the user
    // where it does not qualify; strPath receives the folder. False when the
    // user cancelled.
    bool chackTempFile(QString &strPath);
    // Creates the engine's video recorder. prefix: "Video", "Game", "Camera",
    // "Phone"; pParent is the webcam window for webcam recordings.
    bool initVideoRecord(QWidget *pParent, const QString &strPrefix, VideoOption setup, AudioOption audio);
    // Creates the sound-only recorder ("Audio", "Audition"). False, silently,
    // when neither sound source is usable.
    bool initAudioRecord(const QString &strPrefix, AudioOption audio);
    // The creation failure box of an audio error class: 1 try again,
    // 4 try again as WMV, anything else give up.
    int recordResult(int nAudioErrorClass);
    // The next free "_Segment(n)" name after the first file; it becomes the
    // current path.
    QString getNextSegmentPath();
    bool isVirtualSpeakerUsable() const;
    bool requestVadInstall();
    int showMessage(const QString &strText, bool bWithCancel);

    // The files of a recording that was cut off (the program ended while it
    // ran, also at a segment switch) are listed with the length and size
    // they were left with.
    static void completeUnfinishedRecord();

    // ---- Running ----
    void onStartRecord(bool bVideo);
    void pauseRecord();
    void resumeRecord();
    void EncNextSegment();
    // bQuiet: no final signal; bSuccess: sigRecCompleted (else sigErrorOccur).
    void onStopRecord(bool bQuiet, bool bSuccess);
    // At start-up: lists what a recording cut off left (as
    // completeUnfinishedRecord) and removes a file it left without a
    // playable picture.
    static void removeUnfinishedRecording();
    // A stopped recording's file without a picture or sound (the engine
    // reads no length in it), not listed in the history, is removed: it
    // plays nowhere. True when removed.
    static bool removeIfEmpty(const QString &strPath);

    // ---- Queries ----
    bool isStarted() const { return m_bStarted; }
    bool isRecording() const;
    bool hasVideoRecorder() const { return !m_pVideoRecorder.isNull(); }
    // The whole recording's first two seconds are over (the segments
    // before the current one count: a cut starts no new minimum).
    bool hasRecordedTwoSeconds() const { return m_nEarlierSeconds + m_nSecond >= 2; }
    int getRecordSeconds() const { return int(m_nSecond); }
    HistoryFileUtils::HistoryFileInfo getHistoryFileInfo() const { return m_historyInfo; }
    int getRecordSource() const { return m_setup.source; }
    QString getSoundUnstableTip() const;
    bool isToolTipEnabled() const { return ToolUsage::isToolTipEnabled(); }
    QString getCurrentPath() const { return m_strCurPath; }

    // ---- Snapshot, drawing, zoom, focus, whiteboard, meters ----
    void onSnapshot();
    void setZoomScale(int nScale);
    void toggleZoom();
    void setZoomFollowMode(int nMode);
    CCanvas *getCanvas() const;
    void startAudioMeter();
    void stopAudioMeter();
    void addUsedTool(int nShape);
    QSet<int> usedTools() const { return ToolUsage::used(); }

    // ---- Hidden test series ----
    void startTestSeries(int nMode);
    void restartTestSeries();
    void finishTestRun();
    void fastStart();
    bool isTestSeriesActive() const { return m_bTestActive; }
    // A user's stop during the series: closes the running file, ends the
    // series and reports the end like a finished recording.
    void stopTestSeries(bool bQuiet);

    // ---- Style properties ----
    QString recordingLineColors() const { return m_strRecordingLineColors; }
    void setRecordingLineColors(const QString &strText);
    QString pauseLineColors() const { return m_strPauseLineColors; }
    void setPauseLineColors(const QString &strText);
    QString recordingLineTypes() const { return m_strRecordingLineTypes; }
    void setRecordingLineTypes(const QString &strText) { m_strRecordingLineTypes = strText; }
    QString pauseLineTypes() const { return m_strPauseLineTypes; }
    void setPauseLineTypes(const QString &strText) { m_strPauseLineTypes = strText; }
    QString recordingFillColors() const { return m_strRecordingFillColors; }
    void setRecordingFillColors(const QString &strText);
    QString pauseFillColors() const { return m_strPauseFillColors; }
    void setPauseFillColors(const QString &strText);
    QString recordingSizes() const { return m_strRecordingSizes; }
    void setRecordingSizes(const QString &strText) { m_strRecordingSizes = strText; }
    QString pauseSizes() const { return m_strPauseSizes; }
    void setPauseSizes(const QString &strText) { m_strPauseSizes = strText; }

public slots:
    void OnRecorderErr(int nCode);
    void onPreSegmentCompleted(const QString &strReported, int nError, qint64 nSize, qint64 nDuration);
    void onAudioDisconnected(bool bMic);
    void onAudioReconnected(bool bMic);
    void onAudioReinitialize(bool bMic);
    void onAudioReinitializeOk(bool bMic);
    void onWindowMinimized();
    void onWindowRestore();
    void onOpenFocus(bool bOpen);
    void onFocusValueChanged(int nValue);
    void onWhiteboardChange(int nOn);

signals:
    void sigUpdateInfo(const QString &strTime, const QString &strSize);
    void sigStopUpdateInfo(bool bStop);
    void sigCheckStop(qlonglong m_nSecond, qlonglong m_nSize);
    void sigStarted();
    void sigRecCompleted();
    void sigErrorOccur();
    void sigSnapCompleted(const QString &filepath);
    void screenCavasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void numberChanged(int n);
    void shapeSelected(CCanvasShapeObject *Shape);
    void textEditChanged(bool bOpen);
    void sigAudioMeter(bool bMic, float Meter);
    void sgWhiteboardClose();

private slots:
    void onUpdateTimer();

private:
    RecordControl();
    ~RecordControl() override;

    // Preparing
    void applyEngineOptions();
    static void followDeviceChoices();
    void applyKeystrokeOptions();
    void sendVideoStartStatistics(bool bWatermark);
    void sendAudioStartStatistics();
    bool handleCreationFailure(bool bVideo);
    QString buildOutputPath(const QString &strPrefix, const QString &strExtension) const;
    bool refuseLongPath(const QString &strPath);
    void markUnfinished(const QString &strPath, const QStringList &lstFinishing = QStringList());
    static bool completeUnfinishedFile(const QString &strPath, int nKind);
    QString finishedSegmentPath(const QString &strReported);
    QString takeSnapshot(int nFormat, const QString &strPrefix, const QString &strStamp, const QString &strExtension);
    bool useSegmentNames() const;
    // Running and stopping
    void startTimer500();
    qint64 cutMarginMs() const;
    void stopRecorders();
    void releaseAudioRecorder();
    void waitForEngineQuit();
    void updateHistoryAtTick(qint64 nBytes);
    bool checkLimitsAtTick(qint64 nBytes, quint64 nFree, bool bFreeKnown);
    void writeFinishedRecord(const QString &strPath, qint64 nDurationUs, qint64 nBytes);
    void fallBackToDefaultDevices();
    void reportRecordingFailure(const QString &strLabel);
    QString resolutionText() const;
    // Hints
    void showSoundHint();
    void closeSoundHint();
    void closeWindowHint();
    void restoreLockedWindow();

    QString m_strRecordingLineColors;
    QString m_strPauseLineColors;
    QString m_strRecordingLineTypes;
    QString m_strPauseLineTypes;
    QString m_strRecordingFillColors;
    QString m_strPauseFillColors;
    QString m_strRecordingSizes;
    QString m_strPauseSizes;
    ScColor m_nRecordingLineColor = 0;
    ScColor m_nRecordingFillColor = 0;
    ScColor m_nPauseLineColor = 0;
    ScColor m_nPauseFillColor = 0;

    EngineObjectPtr<CVideoRecorder> m_pVideoRecorder;
    EngineObjectPtr<CAudioRecorder> m_pAudioRecorder;
    RecoderCallback *m_pRecorderCallback = nullptr;
    NextSegmentCallback *m_pSegmentCallback = nullptr;
    VideoOption m_setup;
    AudioOption m_audio;
    bool m_bStarted = false;
    bool m_bVideo = true;
    QTimer *m_pUpdateTimer = nullptr;
    HistoryFileUtils::HistoryFileInfo m_historyInfo;
    // Seconds of the current segment (what the engine reports) and of the
    // segments this recording finished before it.
    qint64 m_nSecond = 0;
    qint64 m_nEarlierSeconds = 0;
    qint64 m_nSize = 0;
    // What the size checks see: the size the file will have when a cut
    // asked for now has happened.
    SizeForecast m_sizeForecast;
    QElapsedTimer m_forecastClock;
    QWidget *m_pMsgParent = nullptr;
    int m_nRecordKind = 0;
    QString m_strCurPath;
    QString m_strFirstPath;
    // Segments switched away from whose completion has not come yet.
    QStringList m_lstFinishing;
    bool m_bTestActive = false;
    int m_nTestRateIndex = 0;
    int m_nTestQualityIndex = 0;
    VideoOption m_testSetup;
    TopMostHintDlg *m_pSoundHint = nullptr;
    TopMostHintDlg *m_pWindowHint = nullptr;
    bool m_bInErrorReport = false;
};
