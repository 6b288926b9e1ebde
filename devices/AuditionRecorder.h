#pragma once

#include "engine/EngineTypes.h"

#include <QObject>
#include <QString>

class QWidget;

// What the recording test of the sound options needs of the program's
// recording controller, which lives above this folder: the controller
// installs its implementation when it is made. Without one the test cannot
// start (init answers false). Signals are emitted on the GUI thread.
class AuditionRecorder : public QObject
{
    Q_OBJECT
public:
    static AuditionRecorder *instance();
    // Installs the implementation (not owned); nullptr removes it.
    static void setInstance(AuditionRecorder *pRecorder);
    // Whether the program records now (false without a controller).
    static bool isProgramRecording();

    // Whether any recording runs now (the test's own or another).
    virtual bool isRecording() const = 0;
    // The output folder, checked (valid, writable, free space) with the
    // user's help; false when the user gave up.
    virtual bool checkFolder(QString &strFolder) = 0;
    // Prepares a sound-only recording named "<prefix>_<stamp>".
    virtual bool init(const QString &strPrefix, const AudioOption &option) = 0;
    virtual void start() = 0;
    // Ends the recording without any report.
    virtual void stopQuietly() = 0;
    virtual int seconds() const = 0;
    // The file of the recording started last.
    virtual QString filePath() const = 0;
    virtual void startMeter() = 0;
    virtual void stopMeter() = 0;
    // The program's error report box (kinds and results as its own).
    virtual int errorReportBox(QWidget *pParent, int nKind, const QString &strText) = 0;

signals:
    void started();
    void completed();
    void failed();
    void infoUpdated(const QString &strTime, const QString &strSize);
    void meter(bool bMic, float fLevel);

protected:
    explicit AuditionRecorder(QObject *parent = nullptr);
};
