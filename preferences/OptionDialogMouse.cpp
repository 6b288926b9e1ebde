// The Sound, Camera and Mouse and Keystroke pages.
#include "preferences/OptionDialog.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkColorDialog.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "devices/AudioOptionDialog.h"
#include "devices/CameraManager.h"
#include "engine/EngineApi.h"
#include "preferences/core/SystemSettingsPrograms.h"
#include "settings/ParameterInfo.h"
#include "uikit/SignalsTransfer.h"
#include "watermark/MouseEffectDlg.h"
#include "watermark/WaterMarkDataManage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QToolButton>

// Runs the audio, camera and mouse controls of the options dialog. Camera windows may not raise
// themselves while the modal audio dialog is open, and the inner block destroys that dialog before
// raising is allowed again. Colour choices collect in m_markColors, row 0 for the area mark and
// row 1 for the click mark, and click sounds in two path strings. One sound picker serves both
// mouse buttons, so m_bPickingLeftSound has to be set before it opens.
void OptionDialog::onOpenAudioSetting()
{
    m_bAudioDialogOpened = true;
    CameraManager::instance()->setRaiseAllowed(false);
    QWidget *pParent = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    {
        AudioOptionDialog dialog(pParent);
        dialog.initFromSettings(false);
        dialog.exec();
    }
    CameraManager::instance()->setRaiseAllowed(true);
}

void OptionDialog::onOpenCameraSetting()
{
    // The count is asked for on each click, so a camera plugged in after the warning is found on
    // the next try.
    if (scGetCameraCount() < 1) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()),
            tr("No camera equipment found, please insert camera."));
        return;
    }
    CameraManager::instance()->setSettingDlgParent(this);
    CameraManager::instance()->onWebcamOption();
}

void OptionDialog::showSystemCursorDlg()
{
    SystemSettingsPrograms::mouse().start();
}

void OptionDialog::onMouseCursorChanged(int nState)
{
    m_pChbClick->setEnabled(nState != 0);
    m_pChbArea->setEnabled(nState != 0);
}

void OptionDialog::onMKTrackShowChanged(int nState)
{
    // Disabling the frame disables the controls inside it too, and they keep their values.
    m_pFrmMouseKey->setEnabled(nState != 0);
}

void OptionDialog::onMKEffecShowChanged(int nState)
{
    m_pFrmMKEffect->setEnabled(nState != 0);
}

// The button's object name carries both choices: its start picks the row, its end the colour.
// "btnClick2", for example, sets row 1 to yellow. A name with neither prefix changes nothing.
void OptionDialog::onSelectColor(QAbstractButton *pButton)
{
    const QString strName = pButton->objectName();
    int nRow = -1;
    if (strName.startsWith("btnArea"))
        nRow = 0;
    else if (strName.startsWith("btnClick"))
        nRow = 1;
    if (nRow < 0)
        return;
    bool bCustom = false;
    if (strName.endsWith("Choose")) {
        YkColorDialog dialog(m_markColors[nRow], this);
        dialog.showAlpha(true);
        if (dialog.exec() == QDialog::Accepted) {
            m_markColors[nRow] = dialog.selectedColor();
            pButton->setStyleSheet(QString("background-color:%1").arg(m_markColors[nRow].name(QColor::HexArgb)));
            bCustom = true;
        }
    } else if (strName.endsWith('1')) {
        m_markColors[nRow] = Qt::red;
    } else if (strName.endsWith('2')) {
        m_markColors[nRow] = Qt::yellow;
    } else if (strName.endsWith('3')) {
        m_markColors[nRow] = Qt::blue;
    }
    // The custom flag is the store's at once, whether or not OK follows.
    YkSettings::instance()->setApplicationParam(
        nRow == 0 ? "MouseEnable/ColorCustom" : "MouseEnable/HlColorCustom", bCustom);
}

// Relies on each group holding its buttons in the order red, yellow, blue, custom, because they
// are addressed by position.
void OptionDialog::checkColorButton(bool bArea)
{
    QButtonGroup *pGroup = bArea ? m_pAreaColorGroup : m_pClickColorGroup;
    const QColor color = m_markColors[bArea ? 0 : 1];
    const QList<QAbstractButton *> lstButtons = pGroup->buttons();
    if (ParameterInfo::instance()->isColorCustom(bArea ? 0 : 1)) {
        lstButtons.at(3)->setChecked(true);
        lstButtons.at(3)->setStyleSheet(QString("background-color:%1").arg(color.name(QColor::HexArgb)));
        return;
    }
    // A colour that is none of the three checks no button.
    pGroup->setExclusive(false);
    const QColor colors[3] = {Qt::red, Qt::yellow, Qt::blue};
    for (int i = 0; i < 4; ++i)
        lstButtons.at(i)->setChecked(i < 3 && colors[i].rgb() == color.rgb());
    pGroup->setExclusive(true);
}

void OptionDialog::onShowMouseEffectDlg()
{
    // Created on first use and kept, so the signal is connected just once.
    if (!m_pClickSoundPicker) {
        m_pClickSoundPicker = new MouseEffectDlg(this);
        connect(m_pClickSoundPicker, &MouseEffectDlg::sigPopViewListItemClicked, this,
            &OptionDialog::onPopViewListItemClicked);
    }
    // With no widget as sender, as in a direct call, the left button is assumed.
    auto *pSender = qobject_cast<QWidget *>(sender());
    if (!pSender)
        pSender = m_pBtnLMKEffect;
    m_bPickingLeftSound = pSender == m_pBtnLMKEffect;
    m_pClickSoundPicker->loadEffectList(m_bPickingLeftSound ? m_strLeftClickSound : m_strRightClickSound);
    pSender->clearFocus();
    WaterMarkDataManage::adjustPopupPos(m_pClickSoundPicker, pSender, pSender->rect());
    m_pClickSoundPicker->exec();
    Log("MouseEffectDlg", 1, "Finished");
}

// Runs while the picker's exec() is still active; accept() ends that loop. The path goes to the
// side noted when the picker was opened.
void OptionDialog::onPopViewListItemClicked(int nIndex, QString strName, QString strPath)
{
    Q_UNUSED(nIndex);
    Log("MouseEffectDlg", 1, "Item Clicked");
    if (m_pClickSoundPicker && m_pClickSoundPicker->isVisible())
        m_pClickSoundPicker->accept();
    QToolButton *pTarget = m_bPickingLeftSound ? m_pBtnLMKEffect : m_pBtnRMKEffect;
    pTarget->setText(strName.isEmpty() ? tr("None") : strName);
    (m_bPickingLeftSound ? m_strLeftClickSound : m_strRightClickSound) = strPath;
}

void OptionDialog::setSoundButtonText(QToolButton *pButton, const QString &strPath)
{
    // A path whose file is gone shows "None" too, though the path itself is left alone. "a.b.wav"
    // is looked up as "a.b", and a name without a translation appears as it is.
    if (!strPath.isEmpty() && QFileInfo::exists(strPath)) {
        const QByteArray name = QFileInfo(strPath).completeBaseName().toUtf8();
        pButton->setText(QCoreApplication::translate("Mouse_Effect", name.constData()));
    } else {
        pButton->setText(tr("None"));
    }
}

// Returns 0 for small, 2 for large and 1 otherwise, even when no button is checked.
int OptionDialog::keystrokeSizeIndex() const
{
    if (m_pBtnMKSmall->isChecked())
        return 0;
    return m_pBtnMKLarge->isChecked() ? 2 : 1;
}

void OptionDialog::onLowPerformanceLimit(bool bChecked)
{
    auto *pBox = qobject_cast<QCheckBox *>(sender());
    if (!bChecked || !pBox || scIsHighPerformanceMode())
        return;
    {
        // Blocked so that taking the tick back does not emit the box's own signals and start a
        // second round.
        const QSignalBlocker blocker(pBox);
        pBox->setChecked(false);
    }
    emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
}
