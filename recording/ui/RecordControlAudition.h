/*
 * Lets code that knows only AuditionRecorder run a sound test on the RecordControl given at
 * construction.
 */
#pragma once

#include "devices/AuditionRecorder.h"

class RecordControl;

// The recording test of the sound options, run by the recording controller.
class RecordControlAudition : public AuditionRecorder
{
    Q_OBJECT
public:
    explicit RecordControlAudition(RecordControl *pControl);

    bool isRecording() const override;
    bool checkFolder(QString &strFolder) override;
    bool init(const QString &strPrefix, const AudioOption &option) override;
    void start() override;
    void stopQuietly() override;
    int seconds() const override;
    QString filePath() const override;
    void startMeter() override;
    void stopMeter() override;
    int errorReportBox(QWidget *pParent, int nKind, const QString &strText) override;

private:
    // Used without a null check and not deleted here: it must be valid and outlive the calls made
    // through this object.
    RecordControl *m_pControl;
};
