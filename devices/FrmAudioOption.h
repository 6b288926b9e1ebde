#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class AudioOptionDialog;
class QLabel;
class QToolButton;
struct PersetInfo;

// One audio-device row: the name of the system-sound (kind 0) or microphone
// (kind 1) device the recording uses, and a button that opens the sound
// options. In its normal mode it follows the current settings; in preset
// mode it shows and edits the devices of one recording preset. When the
// stored device goes away outside a recording it falls back to the default.
class FrmAudioOption : public QFrame
{
    Q_OBJECT
public:
    explicit FrmAudioOption(QWidget *parent = nullptr);
    ~FrmAudioOption() override;

    void setType(int nKind);
    // Preset mode for the record (not owned; it must stay alive until the
    // next call).
    void setPresetType(int nKind, const QString &strDeviceId, PersetInfo *pRecord);
    void setOwner(QWidget *pOwner) { m_pOwner = pOwner; }
    // The full device text (the label may show it elided).
    QString deviceName() const { return m_strFullText; }

public slots:
    void setDeviceText(bool bMic, const QString &strText);

signals:
    void sgUpdateAudioOptionInfo();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onChoose();
    void onDeviceListChanged(bool bRender);
    void onRenderDefaultChanged();
    void onStateChanged(bool bMic, int nState);
    QString deviceTextOf(const QString &strId) const;
    QString defaultText() const;
    void showText(const QString &strText);

    QLabel *m_pLabInfo = nullptr;
    QToolButton *m_pBtnChoose = nullptr;
    int m_nKind = 0;
    bool m_bPresetMode = false;
    PersetInfo *m_pRecord = nullptr;
    QPointer<AudioOptionDialog> m_pDialog;
    QPointer<QWidget> m_pOwner;
    QString m_strFullText;
};
