#pragma once

// Shared pieces of the recorder tests: callback spies, option blocks, a test
// tone played into the system sound, moving content to record, and checks
// that decode what was recorded.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "RecorderStart.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <atomic>
#include <memory>

class MovingContent;

// Counts what a recorder reports.
class RecorderSpy : public CRecoderCallback
{
public:
    void OnCanvasEvent(int, int) override { }
    void OnNumberChanged(int) override { }
    void OnShapeSelected(CCanvasShapeObject *) override { }
    void OnTextEditBegin() override { }
    void OnTextEditEnd() override { }
    void OnError(int code) override;
    void OnRecordingRegionBeginDrag() override { }
    void OnRecordingRegionEndDrag(ScRect) override { }
    void OnAudioDisconnected(int) override { ++nDisconnected; }
    void OnAudioReconnected(int) override { }
    void OnAudioReinitialize(int) override { }
    void OnAudioReinitializeOk(int) override { }
    void OnWindowMinimized() override { ++nMinimized; }
    void OnWindowRestore() override { ++nRestored; }
    void OnAudioMeter(int device, float level) override;
    void OnQuitRecorder() override { ++nQuit; }
    void OnWhiteboardClose() override { }

    QList<int> errors() const;
    std::atomic<int> nQuit{0};
    std::atomic<int> nMinimized{0};
    std::atomic<int> nRestored{0};
    std::atomic<int> nDisconnected{0};
    std::atomic<int> nMeterSystem{0};
    std::atomic<float> fMaxSystemLevel{0};

private:
    mutable QMutex m_mutex;
    QList<int> m_errors;
};

struct SegmentReport
{
    QString file;
    int error = 0;
    qint64 size = 0;
    qint64 duration = 0;
};

class SegmentSpy : public CNextSegmentCallback
{
public:
    void OnPreSegmentCompleted(const NextSegmentInfo *info) override;
    QList<SegmentReport> reports() const;

private:
    mutable QMutex m_mutex;
    QList<SegmentReport> m_reports;
};

namespace recording {

// An area of the capture display, right/bottom exclusive.
VideoOption screenArea(int left, int top, int right, int bottom, int codec = VideoCodec_H264, int fps = 30);
AudioOption sound(bool system, bool mic, int codec = AudioCodec_Default);
MouseOption withCursor();
// A zero-filled path buffer.
std::unique_ptr<char16_t[]> path(const QString &file, size_t capacity = kScMediaPathLen);

// Keeps the Qt event loop running (so moving content repaints) for ms.
void runFor(int ms);
// Waits (running the event loop) until cond or the timeout; true when cond.
bool waitUntil(const std::function<bool()> &cond, int ms);

// A frameless window with content that changes every 16 ms.
std::unique_ptr<MovingContent> showMovingContent(const QRect &geometry);

// A 440 Hz tone played into the system sound (low latency) until stopped.
class Tone
{
public:
    explicit Tone(const QString &folder, int seconds = 30, const QString &device = "rec_sink");
    ~Tone();

private:
    QProcess m_player;
};

// What decoding a file finds.
struct Decoded
{
    bool ok = false;
    int videoFrames = 0;
    double videoStart = -1, videoEnd = -1; // seconds
    double audioStart = -1, audioEnd = -1;
    double audioPeak = 0; // largest sample, 0..1
    QVector<double> audioPeaks; // largest sample of each tenth of a second
    QVector<double> audioPeaksFine; // of each hundredth
    int videoKeyFrames = 0;
};
Decoded decode(const QString &file);

} // namespace recording
