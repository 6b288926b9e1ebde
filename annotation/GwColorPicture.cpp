// The image tool: a picked picture file or a sticker, and the opacity and
// shadow of a selected picture.
#include "annotation/GwColor.h"

#include "annotation/DlgEmoji.h"
#include "annotation/ShadowRecord.h"
#include "annotation/GwColorForm.h"
#include "Framework/YkPicture.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "engine/EngineObjects.h"
#include "uikit/ShadowSetDlg.h"
#include "uikit/PopupPlacement.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>

namespace {
// Stores the full path of the last accepted file, not its folder, so the file dialog opens in that
// folder with the file selected.
const char kLastSelection[] = "DrawPicture/LastSelection";
const char kReselect[] = "imgReselect";

// Set by onShowPicSelectFrm and kept in the settings. Once true, onPicture and takePicturePath
// leave the selection page in front instead of changing to pagePictureSelected.
bool reselectClicked()
{
    return YkSettings::instance()->applicationParam(kReselect, false).toBool();
}

// The file dialog takes a filter's patterns apart at spaces: left with their
// semicolons, all patterns but the last would end in ';' and match no file.
QString pictureFilter()
{
    QString strFilter
        = QCoreApplication::translate("GwColor", "Supported Files (*.bmp; *.jpg; *.jpeg; *.png; *.tiff; *.svg)");
    // Runs on the translated text, so a translation has to keep the "; " separator: "(*.bmp;
    // *.jpg)" becomes "(*.bmp *.jpg)".
    return strFilter.replace(QLatin1String("; "), QLatin1String(" "));
}

QString picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}
} // namespace

// Has three outcomes: a click while the image tool is active switches it off, a click with no
// picture chosen opens the selection page without starting the canvas, and a click with one chosen
// starts the tool at once.
void GwColor::onPicture()
{
    // Both calls come before the page is set, because closeZoom disables btnQuitEdit and puts
    // pageNoEdit in front even when no magnifier is open.
    closeFocus();
    closeZoom();
    m_pUi->btnQuitEdit->setEnabled(true);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pagePicture);
    m_pUi->swPictureEdit->setCurrentWidget(m_pUi->pagePictureSelect);
    uncheckCurrentToolButton();
    m_pUi->btnAddItem2->setChecked(true);
    m_pUi->btnEditItem2->setChecked(false);
    if (m_nCurrentTool == CanvasShape_Image) {
        m_nCurrentTool = 0;
        m_nOptionShape = 0;
        m_pUi->btnQuitEdit->setEnabled(false);
        m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);
        emit stopCanvs(false);
    } else if (m_strPicturePath.isEmpty()) {
        // Nothing to place yet: the button stays down while the user picks.
        m_nCurrentTool = 0;
        m_nOptionShape = 0;
        emit stopCanvs(false);
        // Returns here because the shared last line would release the button, m_nCurrentTool being
        // 0.
        setCurrentToolButton(m_pUi->btnPicture, true);
        return;
    } else {
        if (!reselectClicked())
            m_pUi->swPictureEdit->setCurrentWidget(m_pUi->pagePictureSelected);
        m_nCurrentTool = CanvasShape_Image;
        m_nOptionShape = CanvasShape_Image;
        emit startCanvs(CanvasShape_Image);
    }
    setCurrentToolButton(m_pUi->btnPicture, m_nCurrentTool != 0);
}

void GwColor::onSelectPicture()
{
    // The first picture has to start the tool; with a path already set, onChangePicture only tells
    // the canvas to take another one.
    if (m_strPicturePath.isEmpty()) {
        if (!pickPictureFile(pictureFilter(), kLastSelection, picturesFolder()))
            return;
        m_nCurrentTool = CanvasShape_Image;
        m_nOptionShape = CanvasShape_Image;
        emit startCanvs(CanvasShape_Image);
    } else if (!onChangePicture()) {
        return;
    }
    // Reached only when a file was taken, so a cancelled dialog leaves the sticker group's mark as
    // it was.
    for (QToolButton *pButton : {m_pUi->btnEmoji1, m_pUi->btnEmoji2, m_pUi->btnEmoji3})
        pButton->setChecked(false);
}

bool GwColor::onChangePicture()
{
    if (!pickPictureFile(pictureFilter(), kLastSelection, picturesFolder()))
        return false;
    emit sgChangeDrawPicture();
    return true;
}

bool GwColor::pickPictureFile(const QString &strFilter, const QString &strKey, const QString &strDefaultFolder)
{
    const QString strStart = YkSettings::instance()->applicationParam(strKey, strDefaultFolder).toString();
    // The dialog runs its own event loop, so other slots can run before it returns; the flag is
    // false for just that time.
    m_bFileDialogClosed = false;
    const QString strChoice = QFileDialog::getOpenFileName(nullptr, tr("Select File(s)"), strStart, strFilter);
    m_bFileDialogClosed = true;
    // Cancelling, choosing the current picture again and a path that is no file all count as no
    // change, so callers neither restart the tool nor signal the canvas.
    if (strChoice.isEmpty() || strChoice == m_strPicturePath || !QFileInfo(strChoice).isFile())
        return false;
    // A picture past the size limit is refused before anything decodes it;
    // one that does not read is taken, and refused with its own message by
    // the canvas that loads it.
    const YkPicture::Result result = YkPicture::check(strChoice);
    if (result == YkPicture::TooLarge) {
        YkMessageBox::warning(nullptr, YkProductInfo::instance()->productName(QString()), YkPicture::message(result),
            QMessageBox::Ok);
        return false;
    }
    takePicturePath(strChoice);
    // Stored only after the picture was accepted, so a refused file does not become the next
    // starting point.
    YkSettings::instance()->setApplicationParam(strKey, strChoice);
    return true;
}

// The picture the image tool places from now on.
void GwColor::takePicturePath(const QString &strPath)
{
    // A new picture starts with the controls at opacity 100 and no shadow, not with those shown
    // for the previous one.
    onResetWaterMarkData();
    setPictureName(QFileInfo(strPath).fileName());
    m_pUi->labPicName->setToolTip(strPath);
    if (!reselectClicked())
        m_pUi->swPictureEdit->setCurrentWidget(m_pUi->pagePictureSelected);
    // This path is what later calls compare with: pickPictureFile ignores the same file, and the
    // sticker picker gets it as its selected path.
    m_strPicturePath = strPath;
}

void GwColor::setPictureName(const QString &strFileName)
{
    QLabel *pLabel = m_pUi->labPicName;
    // The text is cut in the middle to the label's present width, which keeps the file extension
    // in view; the name is not cut again if the label is resized later.
    pLabel->setText(pLabel->fontMetrics().elidedText(strFileName, Qt::ElideMiddle, pLabel->width()));
}

void GwColor::onShowPicSelectFrm()
{
    m_pUi->btnQuitEdit->setEnabled(true);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pagePicture);
    m_pUi->swPictureEdit->setCurrentWidget(m_pUi->pagePictureSelect);
    YkSettings::instance()->setApplicationParam(kReselect, true);
}

void GwColor::onPictureEditMode()
{
    m_pUi->swPictureEdit->setCurrentWidget(m_pUi->pagePictureEdit);
    m_pUi->btnAddItem2->setChecked(false);
    m_pUi->btnEditItem2->setChecked(true);
    // Opacity and shadow act on a selected picture only, so without one both controls are disabled
    // until loadSelectedImage enables them.
    const bool bImage = isSelectedImage();
    m_pUi->spTransparency->setEnabled(bImage);
    m_pUi->btnShadow->setEnabled(bImage);
    // m_nOptionShape stays as it was: only the canvas changes over to selecting.
    m_nCurrentTool = CanvasShape_Select;
    emit startCanvs(CanvasShape_Select);
}

// ---- Stickers ----

void GwColor::onChooseEmoji()
{
    auto *pSender = qobject_cast<QToolButton *>(sender());
    if (!pSender)
        return;
    // The click only opens the picker: the button shows the group in use.
    pSender->setChecked(!pSender->isChecked());
    // The previous picker is deleted when the next one opens, so dialogs do not pile up as
    // children of the toolbar.
    delete m_pEmojiDlg;
    auto *pDlg = new DlgEmoji(pSender->property("GroupName").toString(), this);
    m_pEmojiDlg = pDlg;
    pDlg->setSelectedPath(m_strPicturePath);
    connect(pDlg, &DlgEmoji::sgEmojiPathChanged, this, &GwColor::onChangePictureEmoji);
    // Choosing a sticker closes the picker by a detour: sgEmojiPathChanged runs
    // onChangePictureEmoji, which emits quitEmojiDlg, which calls accept, so exec below returns
    // Accepted.
    connect(this, &GwColor::quitEmojiDlg, pDlg, &DlgEmoji::accept);
    QWidget *pEmoji = m_pUi->frmEmoji;
    // The anchor is the bottom right corner of the sticker frame in screen coordinates.
    pDlg->setAnchorPoint(pEmoji->mapToGlobal(QPoint(pEmoji->width(), pEmoji->height())));
    if (pDlg->exec() != QDialog::Accepted)
        return;
    // Cleared and set only after acceptance, so closing the picker without a choice keeps the mark
    // on the earlier group.
    for (QToolButton *pButton : {m_pUi->btnEmoji1, m_pUi->btnEmoji2, m_pUi->btnEmoji3})
        pButton->setChecked(false);
    pSender->setChecked(true);
}

void GwColor::onChangePictureEmoji(QString strPath)
{
    // The path is taken before any signal goes out, so a receiver finds the new picture in place.
    // Unlike a picked file it is not stored, and the file dialog still starts at the last picked
    // one.
    takePicturePath(strPath);
    if (m_nCurrentTool != CanvasShape_Image) {
        m_nCurrentTool = CanvasShape_Image;
        m_nOptionShape = CanvasShape_Image;
        emit startCanvs(CanvasShape_Image);
    } else {
        emit sgChangeDrawPicture();
    }
    emit quitEmojiDlg();
}

// ---- Opacity and shadow of a selected picture ----

bool GwColor::isSelectedImage() const
{
    // Includes the null test, so the opacity and shadow slots may run with nothing selected.
    return m_pSelected && m_pSelected->GetType() == CanvasShape_Image;
}

void GwColor::onResetWaterMarkData()
{
    m_pUi->spTransparency->setValue(100);
    m_pUi->btnShadow->setText(tr("None"));
}

void GwColor::onSpTransparency(int nVal)
{
    if (isSelectedImage())
        m_pSelected->SetOpacity(nVal);
}

void GwColor::onShowShadowSetDlg()
{
    if (!isSelectedImage())
        return;
    ShapeShadow shadow;
    m_pSelected->GetShadow(&shadow);
    // m_shadow is the working copy for the dialog, refreshed from the picture at each opening so
    // that another picture's values do not carry over.
    m_shadow = ShadowRecord::fromShapeShadow(shadow);
    // Made at its first use: a toolbar is made for every screenshot, and
    // this dialog would be the larger part of its making.
    if (!m_pShadowDlg) {
        m_pShadowDlg = new ShadowSetDlg(this);
        connect(m_pShadowDlg, &ShadowSetDlg::sigImgChanged, this, &GwColor::onShowShadowChanged);
    }
    // The dialog gets the address of m_shadow, and sigImgChanged makes onShowShadowChanged copy it
    // to the picture, so changes show while the dialog is still open.
    m_pShadowDlg->setShadowInfo(&m_shadow, nullptr);
    PopupPlacement::besideAnchor(m_pShadowDlg, m_pUi->btnShadow, m_pUi->btnShadow->rect());
    m_pShadowDlg->exec();
    m_pUi->btnShadow->setText(m_shadow.enabled ? tr("Shadow") : tr("None"));
}

void GwColor::onShowShadowChanged()
{
    // Tested again because this runs from inside the dialog, after the test made at its opening.
    if (!isSelectedImage())
        return;
    const ShapeShadow shadow = ShadowRecord::toShapeShadow(m_shadow);
    m_pSelected->SetShadow(&shadow);
}

// The caller has to make sure a picture is selected, as m_pSelected is used without a test.
void GwColor::loadSelectedImage()
{
    m_pUi->spTransparency->setEnabled(true);
    m_pUi->btnShadow->setEnabled(true);
    m_pUi->btnQuitEdit->setEnabled(true);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pagePicture);
    m_pUi->swPictureEdit->setCurrentWidget(m_pUi->pagePictureEdit);
    ShapeShadow shadow;
    m_pSelected->GetShadow(&shadow);
    m_pUi->btnShadow->setText(shadow.enabled ? tr("Shadow") : tr("None"));
    // Without the blocker, setValue would emit valueChanged and the opacity just read would be
    // handled as an edit by the user.
    const QSignalBlocker blocker(m_pUi->spTransparency);
    m_pUi->spTransparency->setValue(m_pSelected->GetOpacity());
}
