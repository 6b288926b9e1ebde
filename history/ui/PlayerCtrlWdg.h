#pragma once

#include <QWidget>

class FrmSnapshot;
class QFrame;
class VideoPlayer;
class YkSlider;

// What every control bar of the preview shares: the volume pop-up with the
// remembered volume, the snapshot options pop-up, the player it controls
// and the snapshot of the shown frame into the screenshots folder.
class PlayerCtrlWdg : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerCtrlWdg(QWidget *parent = nullptr);
    ~PlayerCtrlWdg() override;

    void showVolumePopup(const QPoint &bottomLeft);
    void showSnapshotPopup(const QPoint &anchor);
    // The file the shown frame is written to: "Snapshot_<time>.png" in the
    // screenshots folder, numbered "(1)", "(2)", ... when taken already.
    virtual QString snapshotCurrentFrame();

    YkSlider *volumeSlider() const { return m_pVolumeSlider; }
    QFrame *volumePopup() const { return m_pVolumePopup; }
    FrmSnapshot *snapshotPopup() const { return m_pSnapshotPopup; }
    VideoPlayer *player() const { return m_pPlayer; }

    static QString freeSnapshotPath(const QString &strFolder, const QString &strStamp);

protected slots:
    virtual void onVolumeChanged(int nVolume);

protected:
    YkSlider *m_pVolumeSlider;
    QFrame *m_pVolumePopup;
    FrmSnapshot *m_pSnapshotPopup;
    VideoPlayer *m_pPlayer = nullptr;

private:
    void onSliderValue(int nValue);
};
