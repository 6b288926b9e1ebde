#pragma once

#include <QListWidgetItem>
#include <QObject>
#include <QRect>
#include <QString>

struct PersetInfo;

// A row of the preset manager's list. It points at a preset record that the
// preset store owns; each setter writes one part of that record.
class PersetListItem : public QObject, public QListWidgetItem
{
    Q_OBJECT
public:
    explicit PersetListItem(PersetInfo *pInfo, QListWidget *parent = nullptr);

    PersetInfo *getPersetInfo() const { return m_pInfo; }

    void setDisplay(int nDisplay);
    // The null rectangle switches the screen off and keeps the area.
    void setRecordRect(const QRect &rc);
    void setCamera(bool bOn, const QString &strId);
    void setRenderDevice(bool bOn, const QString &strId);
    void setCaptureDevice(bool bOn, const QString &strId);
    void setMicFunction(bool bNoise, bool bEnhance);
    void setDelays(double dSpeaker, double dMicrophone);
    void setSpeakerVolume(int nVolume);
    void setMicrophoneVolume(int nVolume);
    void setMicPitch(int nPitch);
    void setWatermarkIndex(int nIndex);
    void setName(const QString &strName);
    // Writes the preset file; with bSelect the preset becomes the current one.
    bool saveInfo(bool bSelect);

private:
    PersetInfo *m_pInfo = nullptr;
};
