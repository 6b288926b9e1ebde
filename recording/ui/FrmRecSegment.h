#pragma once

#include "recording/core/SegmentStopCheck.h"

#include <QDateTime>
#include <QFrame>
#include <QTime>

namespace Ui {
class FrmRecSegment;
}

// The auto-stop panel inside the windows that control a running recording.
// It shows the auto-stop choice of this recording (the user's, or the
// scheduled task's), lets the user change the condition and its value while
// recording and choose what the computer does afterwards, and answers each
// tick of the recording controller: go on (0), start the next segment (1)
// or stop (2). Edits stay in the panel's own copy.
class FrmRecSegment : public QFrame
{
    Q_OBJECT
public:
    explicit FrmRecSegment(QWidget *parent = nullptr);
    ~FrmRecSegment() override;

    // One tick: the elapsed seconds and whole megabytes of the file being
    // written.
    int checkStop(qint64 nSeconds, qint64 nMegabytes);
    SegmentSetting getSegmentSetting() const { return m_check.setting(); }
    // Reloads the working copy and the form.
    void initSetting();

    // Where the end-time checks read the current time; null for the system
    // clock.
    using Clock = QDateTime (*)();
    static void setClock(Clock clock);

public slots:
    void onUnUse();
    void onApply();
    void onCancle();
    void onShutdown();
    void onHandleCellStop(int nIndex);
    void onAutoStop();
    void onValueChange();

private:
    void showCondition(const SegmentSetting &setting);
    void takeBackups();
    void hideOkLater();

    Ui::FrmRecSegment *m_pUi;
    SegmentStopCheck m_check;
    qint64 m_nBackupSize = 0;
    QTime m_tmBackupLength;
    QDateTime m_dtBackupEndTime;
};
