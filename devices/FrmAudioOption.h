#pragma once

#include <QFrame>
#include <QString>

class QLabel;
struct PersetInfo;

// One audio-device row: the name of the system-sound (kind 0) or microphone
// (kind 1) device. This form shows the device of a preset; the options
// dialog that edits the device comes with the device work and then reports
// through sgUpdateAudioOptionInfo.
class FrmAudioOption : public QFrame
{
    Q_OBJECT
public:
    explicit FrmAudioOption(QWidget *parent = nullptr);

    // Puts the row in preset mode for the record (not owned; it must stay
    // alive until the next call).
    void setPresetType(int nKind, const QString &strDeviceId, PersetInfo *pRecord);
    QString deviceName() const;

signals:
    void sgUpdateAudioOptionInfo();

private:
    QLabel *m_pLblDevice = nullptr;
    int m_nKind = 0;
    PersetInfo *m_pRecord = nullptr;
};
