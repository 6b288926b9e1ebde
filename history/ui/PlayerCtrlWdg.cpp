/*
 * Keeps a volume slider and a snapshot pop-up ready for a control bar and writes the shown frame
 * to a file. A slider change runs through onSliderValue, which hands it to the virtual
 * onVolumeChanged, empty here, and then stores it in the settings. showVolumePopup goes the other
 * way and loads the stored value into the slider. Snapshots need a player: without one no file is
 * named and an empty path is returned.
 */
#include "PlayerCtrlWdg.h"

#include "Framework/YkSettings.h"
#include "Tavrilo/YkSlider.h"
#include "VideoPlayer.h"
#include "recording/core/RecordHost.h"
#include "screenshot/FrmSnapshot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace {

const char *const kVolumeKey = "PlayerCtrlWdg/Volume";

} // namespace

PlayerCtrlWdg::PlayerCtrlWdg(QWidget *parent)
    : QWidget(parent)
    , m_pVolumeSlider(new YkSlider(Qt::Vertical))
    , m_pVolumePopup(new QFrame(this, Qt::Popup))
    , m_pSnapshotPopup(new FrmSnapshot(this))
{
    m_pVolumeSlider->setObjectName("speakerVolume");
    m_pVolumeSlider->setRange(0, 100);
    m_pVolumeSlider->setValue(100);
    m_pVolumeSlider->setMinimumHeight(100);
    m_pVolumePopup->setObjectName("frmEditVolumeBg");
    m_pVolumePopup->setFrameShape(QFrame::NoFrame);
    m_pVolumePopup->setFrameShadow(QFrame::Plain);
    auto *pLayout = new QVBoxLayout(m_pVolumePopup);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pVolumeSlider);
    m_pVolumePopup->hide();
    m_pSnapshotPopup->setWindowFlags(Qt::Popup);
    m_pSnapshotPopup->hide();
    // Connected after the setValue(100) above, so the starting value is not stored over the
    // remembered volume.
    connect(m_pVolumeSlider, &YkSlider::valueChanged, this, &PlayerCtrlWdg::onSliderValue);
}

PlayerCtrlWdg::~PlayerCtrlWdg()
{
    m_pVolumePopup->deleteLater();
    m_pSnapshotPopup->deleteLater();
}

void PlayerCtrlWdg::onSliderValue(int nValue)
{
    onVolumeChanged(nValue);
    YkSettings::instance()->setApplicationParam(kVolumeKey, nValue);
}

void PlayerCtrlWdg::onVolumeChanged(int) {}

void PlayerCtrlWdg::showVolumePopup(const QPoint &bottomLeft)
{
    // A value that differs from the slider's emits valueChanged, so opening the pop-up also
    // applies the remembered volume: with 40 stored and the slider at 100, onVolumeChanged(40)
    // runs.
    m_pVolumeSlider->setValue(YkSettings::instance()->applicationParam(kVolumeKey, 100).toInt());
    m_pVolumePopup->adjustSize();
    // Puts the bottom edge on the given point: y 500 and height 110 give a top of 390. The height
    // is right only after adjustSize.
    m_pVolumePopup->move(bottomLeft.x(), bottomLeft.y() - m_pVolumePopup->height());
    m_pVolumePopup->show();
}

void PlayerCtrlWdg::showSnapshotPopup(const QPoint &anchor)
{
    m_pSnapshotPopup->adjustSize();
    m_pSnapshotPopup->move(anchor.x() - m_pSnapshotPopup->width() / 2, anchor.y() - m_pSnapshotPopup->height());
    m_pSnapshotPopup->show();
}

QString PlayerCtrlWdg::freeSnapshotPath(const QString &strFolder, const QString &strStamp)
{
    // Numbers go on past 9, so that no snapshot of the same second replaces
    // an earlier one.
    QString strPath = strFolder + "/Snapshot_" + strStamp + ".png";
    for (int n = 1; QFile::exists(strPath); ++n)
        strPath = strFolder + "/Snapshot_" + strStamp + "(" + QString::number(n) + ")" + ".png";
    return strPath;
}

QString PlayerCtrlWdg::snapshotCurrentFrame()
{
    if (!m_pPlayer)
        return QString();
    const QString strStamp = QDateTime::currentDateTime().toString("yyMMddhhmmss");
    const QString strFolder = RecordHost::instance()->screenshotsFolder();
    QDir().mkpath(strFolder);
    const QString strPath = QDir::toNativeSeparators(freeSnapshotPath(strFolder, strStamp));
    m_pPlayer->snapshot(strPath);
    return strPath;
}
