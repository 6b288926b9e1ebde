/*
 * Edits a library of picture and text watermarks on two pages without touching the library until
 * it is saved. m_mapWaterMark holds the records by row key, while m_picInfo and m_textInfo are the
 * working copies of the current row of each page; the controls change these copies. Saving folds
 * the copies into the map and writeBack() hands the map to WaterMarkDataManage. Changes to the
 * look ask for a render, which runs delayed and one at a time; Apply and closing wait for it.
 * initDialog() must run after the constructor, as it fills and connects the controls.
 */
#include "watermark/DlgWatermarkManage.h"

#include "watermark/DlgScreenEditWaterMark.h"
#include "watermark/DlgWaterMarkHelp.h"
#include "watermark/WMCustomListWidget.h"
#include "watermark/WaterMarkDataManage.h"
#include "watermark/WatermarkEditorFrame.h"

#include "Framework/YkPicture.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "screenshot/DlgSnapshot.h"
#include "uikit/PicClrFrm.h"
#include "uikit/ShadowSetDlg.h"
#include "uikit/WindowDragger.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {
// Indexed by grid cell, row by row from the top left, in step with kCellMargins and the grid
// buttons. The texts are only marked here and translated in cellText().
const char *const kCellTexts[] = {
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Top-left Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Top-middle Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Top-right Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Left-middle Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Center Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Right-middle Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Bottom-left Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Bottom-middle Display (Click the 9-Panel Grid to preset the position)"),
    QT_TRANSLATE_NOOP("DlgWatermarkManage", "Bottom-right Display (Click the 9-Panel Grid to preset the position)"),
};
// Margins per grid cell: top, right, bottom, left.
const int kCellMargins[9][4] = {{60, -1, -1, 60}, {60, -1, -1, -1}, {60, 60, -1, -1}, {-1, -1, -1, 60},
    {-1, -1, -1, -1}, {-1, 60, -1, -1}, {-1, -1, 60, 60}, {-1, -1, 60, -1}, {-1, 60, 60, -1}};
// The size list holds every size in this range, so index and size differ by 9: index 0 is 9 and
// the last index, 371, is 380.
const int kFirstFontSize = 9;
const int kLastFontSize = 380;
} // namespace

DlgWatermarkManage::DlgWatermarkManage(QWidget *parent)
    : YkDialogBase(parent)
    , ui(new WatermarkManageForm)
{
    setObjectName(QStringLiteral("DlgWatermarkManage"));
    ui->setupUi(clientFrame());
    resize(640, 520);
    setWindowTitle(tr("Veruz Izururuv"));
    // loadInfo() picks the page by m_bPic, so the text copy has to be marked as text before it is
    // ever loaded.
    m_textInfo.m_bPic = false;
    m_picInfo.m_strWaterMarkName = tr("Picture Watermark");
    m_textInfo.m_strWaterMarkName = tr("Text Watermark");
    // A window of its own with a task-bar entry although frameless.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    ensurePolished();
    // A click on the dialog's own surface can take the focus, which gives the text box a FocusOut
    // and lets eventFilter() bring back an emptied text.
    setFocusPolicy(Qt::ClickFocus);
    ui->tabWidget->tabBar()->hide();
    postCreateDerivedDialog(false, false, nullptr);
    // No title bar: it is moved by its labels and the space between its
    // controls.
    new WindowDragger(this, WindowDragger::keptOnScreen);
}

DlgWatermarkManage::~DlgWatermarkManage()
{
    delete ui;
}

// While the placement window is up it stands in for the manager, so a call to show() brings that
// window up instead. QWidget::show() is not virtual: this version runs only when called through
// this class.
void DlgWatermarkManage::show()
{
    if (m_pDlgScreenEdit)
        m_pDlgScreenEdit->show();
    else
        YkDialogBase::show();
}

// ---- Opening --------------------------------------------------------------------

void DlgWatermarkManage::initDialog()
{
    // To be run once per dialog: a second run would connect every signal again, and each click
    // would then be handled twice.
    ui->frmShow->setReadOnly();
    ui->frmShow2->setReadOnly();
    ui->frmPicClr->setAutoPlace(true);
    for (QToolButton *pStyle : {ui->btnFontBold, ui->btnFontItalic, ui->btnFontTU, ui->btnFontTS})
        pStyle->setCheckable(true);
    connect(ui->btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->btnUsePng, &QToolButton::clicked, this, &DlgWatermarkManage::onChangeTabPage);
    connect(ui->btnUseText, &QToolButton::clicked, this, &DlgWatermarkManage::onChangeTabPage);
    connect(ui->frmPicClr, &PicClrFrm::sigSelColor, this, &DlgWatermarkManage::onSelColor);
    connect(ui->btnFontTS, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnFontTSClicked);
    connect(ui->btnFontTU, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnFontTUClicked);
    connect(ui->btnFontBold, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnFontBoldClicked);
    connect(ui->btnFontItalic, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnFontItalicClicked);
    for (QToolButton *pAdd : {ui->btnAdd, ui->btnAdd2})
        connect(pAdd, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnAddClicked);
    for (QToolButton *pDelete : {ui->btnDelete, ui->btnDelete2})
        connect(pDelete, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnDeleteClicked);
    connect(ui->btnReset, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnResetClicked);
    connect(ui->btnSave, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnSaveClicked);
    connect(ui->btnApply, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnApplyClicked);
    for (QToolButton *pPreview : {ui->btnPreview, ui->btnPreview2})
        connect(pPreview, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnPreviewClicked);
    for (WatermarkEditorFrame *pFrame : {ui->frmShow, ui->frmShow2})
        connect(pFrame, &WatermarkEditorFrame::itemSizeLoaded, this, &DlgWatermarkManage::onItemSizeLoaded);
    m_lstPosBtn = ui->lstGrid;
    m_lstPosBtn2 = ui->lstGrid2;
    // Both grids map to the same cell numbers, so onPosSetClicked() needs only the button to find
    // the cell, whichever page it is on.
    for (int i = 0; i < 9; ++i) {
        m_mapPosBtn.insert(m_lstPosBtn.at(i), i);
        m_mapPosBtn.insert(m_lstPosBtn2.at(i), i);
        connect(m_lstPosBtn.at(i), &QToolButton::clicked, this, &DlgWatermarkManage::onPosSetClicked);
        connect(m_lstPosBtn2.at(i), &QToolButton::clicked, this, &DlgWatermarkManage::onPosSetClicked);
    }
    connect(ui->btnPicBrowse, &QToolButton::clicked, this, &DlgWatermarkManage::onBtnPicBrowseClicked);
    initFontNames();
    initFontSizes();
    for (QSpinBox *pOpacity : {ui->spTransparency, ui->spTransparency2}) {
        pOpacity->setRange(0, 100);
        pOpacity->setValue(100);
    }
    // The first load comes before the connections below, so that filling the combo boxes, spin
    // boxes and text box is not taken for an edit by the user. Later loads rely on signal blockers
    // and m_bLoading for the same purpose.
    loadData();
    connect(ui->cbFontName, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
        &DlgWatermarkManage::onFontNameIndexChanged);
    connect(ui->cbFontSize, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
        &DlgWatermarkManage::onFontSizeIndexChanged);
    for (QSpinBox *pOpacity : {ui->spTransparency, ui->spTransparency2})
        connect(pOpacity, QOverload<int>::of(&QSpinBox::valueChanged), this, &DlgWatermarkManage::onSpTransparency);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &DlgWatermarkManage::onWatermarkTextEdited);
    // Created once and reused for both pages; setShadowInfo() points it at the right record before
    // each opening.
    m_pShadowSetDlg = new ShadowSetDlg(this);
    connect(m_pShadowSetDlg, &ShadowSetDlg::sigImgChanged, this, &DlgWatermarkManage::onShowShadowChanged);
    for (QPushButton *pShadow : {ui->btnShadow, ui->btnShadow2})
        connect(pShadow, &QPushButton::clicked, this, &DlgWatermarkManage::onShowShadowSetDlg);
    ui->textEdit->installEventFilter(this);
}

// Gives the library's records the keys 0, 1, 2 and so on in library order. A key stays with its
// record while rows come and go, whereas the library index shifts; m_lstLibraryKeys keeps the key
// of each library position, for writeBack().
void DlgWatermarkManage::loadData()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    m_nNextKey = 0;
    ui->listWidget->loadWaterMarkList(true);
    ui->listWidget2->loadWaterMarkList(false);
    m_lstLibraryKeys.clear();
    for (const WaterMarkInfo &info : qAsConst(pLibrary->m_lstWaterMark)) {
        m_lstLibraryKeys.append(m_nNextKey);
        m_mapWaterMark.insert(m_nNextKey++, info);
    }
    const int nCur = pLibrary->m_nWaterMarkIndex;
    // A current index outside the list counts as no text watermark, so the picture page opens.
    const bool bText = nCur >= 0 && nCur < pLibrary->count() && !pLibrary->m_lstWaterMark.at(nCur).m_bPic;
    (bText ? m_bTextPageLoaded : m_bPicPageLoaded) = true;
    switchPage(bText ? ui->btnUseText : ui->btnUsePng);
    // The other page's controls are filled on its first visit.
    const int nPicKey = ui->listWidget->getCurrentIndex(), nTextKey = ui->listWidget2->getCurrentIndex();
    // Both working copies are loaded, not just the visible one: withCurrentCopies() stores both
    // under their rows, and a copy left at its defaults would overwrite a record whose page was
    // never opened. The visible page comes last.
    if (bText) {
        loadItem(nPicKey, true);
        loadItem(nTextKey, false);
    } else {
        loadItem(nTextKey, false);
        loadItem(nPicKey, true);
    }
    // Connected only now, so that the rows put in by the loading above do not run the handlers.
    for (WMCustomListWidget *pList : {ui->listWidget, ui->listWidget2}) {
        connect(pList, &WMCustomListWidget::sigPopViewListItemClicked, this,
            &DlgWatermarkManage::onPopViewListItemClicked);
        connect(pList, &WMCustomListWidget::sgWaterMarkNameChenged, this, &DlgWatermarkManage::onWaterMarkNameChenged);
    }
    // Key 0 on the picture page and key 1 on the text page are the rows that cannot be deleted;
    // onBtnDeleteClicked() refuses the same two.
    ui->btnDelete->setEnabled(ui->listWidget->getCurrentIndex() != 0);
    ui->btnDelete2->setEnabled(ui->listWidget2->getCurrentIndex() != 1);
}

WaterMarkInfo DlgWatermarkManage::defaultRecord(bool bPic, const QString &strName) const
{
    WaterMarkInfo info;
    info.m_bPic = bPic;
    info.m_strWaterMarkName = strName;
    return info;
}

// bPic matters only when the key has no record, since a stored record brings its own kind.
void DlgWatermarkManage::loadItem(int nKey, bool bPic)
{
    // An empty page (no row of its kind) shows a default record of its kind.
    if (m_mapWaterMark.contains(nKey))
        loadInfo(m_mapWaterMark.value(nKey));
    else
        loadInfo(defaultRecord(bPic, bPic ? tr("Picture Watermark") : tr("Text Watermark")));
}

void DlgWatermarkManage::setShadowText(QPushButton *pButton, const WaterMarkInfo &info)
{
    pButton->setText(info.m_shadow.enabled ? tr("Shadow") : tr("None"));
}

void DlgWatermarkManage::loadInfo(const WaterMarkInfo &info)
{
    // While this is set, the opacity handler ignores changes and updateTextImage() asks for no
    // render. Filling the controls therefore changes nothing in the record, and one render is
    // requested at the end.
    m_bLoading = true;
    if (info.m_bPic) {
        m_picInfo = info;
        ui->frmShow->loadItemImage(m_picInfo.m_strWaterMarkPath, &m_picInfo);
        ui->spTransparency->setValue(m_picInfo.m_nOpacity);
        setShadowText(ui->btnShadow, m_picInfo);
    } else {
        m_textInfo = info;
        loadTextControls();
    }
    m_bLoading = false;
    // The pages' own widgets follow the loaded record only.
    updatePosInfo();
    // updatePosInfo() serves the visible page, but the loaded record may belong to the hidden one,
    // whose label is set here.
    if (!info.m_bPic)
        setPosInfoText(m_textInfo.m_lstMargin, false);
    else
        setPosInfoText(m_picInfo.m_lstMargin, true);
    onApplyImgEditParam(false, false);
    refreshButtons();
}

// ---- Pages and rows --------------------------------------------------------------

bool DlgWatermarkManage::isTextPage() const
{
    return ui->tabWidget->currentWidget() == ui->tabText;
}

// Returns the working copy itself, so writing through the reference is the edit. Which copy it is
// depends on the visible page: fetch it again after a page switch.
WaterMarkInfo &DlgWatermarkManage::currentInfo()
{
    return isTextPage() ? m_textInfo : m_picInfo;
}

WMCustomListWidget *DlgWatermarkManage::currentList() const
{
    return isTextPage() ? ui->listWidget2 : ui->listWidget;
}

WatermarkEditorFrame *DlgWatermarkManage::currentFrame() const
{
    return isTextPage() ? ui->frmShow2 : ui->frmShow;
}

// Whatever is not the text button, null included, selects the picture page.
void DlgWatermarkManage::switchPage(QToolButton *pButton)
{
    const bool bText = pButton == ui->btnUseText;
    ui->btnUsePng->setChecked(!bText);
    ui->btnUseText->setChecked(bText);
    ui->tabWidget->setCurrentWidget(bText ? ui->tabText : ui->tabPng);
    ui->btnReset->show();
    ui->btnSave->show();
    refreshButtons();
}

void DlgWatermarkManage::onChangeTabPage()
{
    auto *pButton = qobject_cast<QToolButton *>(sender());
    switchPage(pButton);
    // Renders go to the visible page only, so a page that was hidden during loadData() has its
    // working copy loaded again on the first visit to get its preview.
    if (pButton == ui->btnUsePng && !m_bPicPageLoaded) {
        m_bPicPageLoaded = true;
        loadInfo(m_picInfo);
    } else if (pButton == ui->btnUseText && !m_bTextPageLoaded) {
        m_bTextPageLoaded = true;
        loadInfo(m_textInfo);
    }
}

void DlgWatermarkManage::onPopViewListItemClicked(int index, QString, int oldIndex)
{
    // Edits of the row being left are parked in the map under its key; -1 means there was no such
    // row. Reset reads from the map, so from then on it returns that row to the parked state, not
    // to the one in the library.
    if (ui->btnSave->isEnabled() && oldIndex != -1)
        m_mapWaterMark.insert(oldIndex, currentInfo());
    // The sending list tells the kind, in case the clicked key has no record yet.
    loadItem(index, sender() != ui->listWidget2);
    if (isTextPage())
        ui->btnDelete2->setEnabled(index != 1);
    else
        ui->btnDelete->setEnabled(index != 0);
}

void DlgWatermarkManage::onWaterMarkNameChenged(const QString &qsName)
{
    currentInfo().m_strWaterMarkName = qsName;
    refreshButtons();
}

void DlgWatermarkManage::onBtnAddClicked()
{
    const bool bText = isTextPage();
    // The edits of the row being left are parked in the map before the new record replaces the
    // working copy. An emptied text is restored first, so that no empty one is stored.
    if (isCurrentModified()) {
        restoreEmptyText();
        if (currentList()->getCurrentIndex() != -1)
            m_mapWaterMark.insert(currentList()->getCurrentIndex(), currentInfo());
    }
    // The number in the name is the row's key: with keys 0 to 2 in use the next row is number 3.
    // Keys of deleted rows are not handed out again, so numbers can have gaps.
    const QString strName = (bText ? tr("Text Watermark") : tr("Picture Watermark")) + " " + QString::number(m_nNextKey);
    const WaterMarkInfo info = defaultRecord(!bText, strName);
    currentList()->addListItem(m_nNextKey, strName, true, 3);
    if (bText)
        currentList()->editCurrentName();
    ++m_nNextKey;
    // The new record is not in the map yet. It lives in the working copy until the row is left
    // with changes, or the data is saved or gathered on closing.
    loadInfo(info);
    if (bText) {
        ui->btnDelete2->setEnabled(true);
    } else {
        ui->btnDelete->setEnabled(true);
        // Opens the file choice at once and returns when it is done; if it is cancelled, the row
        // stays without a picture.
        emit ui->btnPicBrowse->clicked();
    }
}

void DlgWatermarkManage::onBtnDeleteClicked()
{
    const bool bText = isTextPage();
    const int nKey = currentList()->getCurrentIndex();
    if (nKey == (bText ? 1 : 0) || nKey == -1)
        return;
    QString strPicture;
    // A row that was added and never stored has no record in the map, so its picture is known only
    // from the working copy.
    if (m_mapWaterMark.contains(nKey)) {
        strPicture = m_mapWaterMark.value(nKey).m_strWaterMarkPath;
        m_mapWaterMark.remove(nKey);
    } else if (!bText) {
        strPicture = m_picInfo.m_strWaterMarkPath;
    }
    currentList()->removeCurrentItem();
    // Kept until the library on disk no longer names it.
    if (!bText)
        WaterMarkDataManage::instance()->removeWaterMarkFile(strPicture);
    refreshButtons();
}

// Goes back to the record in the map, or to a default one for a row that was never stored there.
// The library is not read.
void DlgWatermarkManage::onBtnResetClicked()
{
    const bool bText = isTextPage();
    WaterMarkInfo info = defaultRecord(!bText, bText ? tr("Text Watermark") : tr("Picture Watermark"));
    const int nKey = currentList()->getCurrentIndex();
    if (m_mapWaterMark.contains(nKey))
        info = m_mapWaterMark.value(nKey);
    currentList()->setCurrentName(info.m_strWaterMarkName);
    loadInfo(info);
}

// ---- Writing back ------------------------------------------------------------------

QList<WaterMarkInfo> DlgWatermarkManage::workingList(const QMap<int, WaterMarkInfo> &set) const
{
    // QMap iterates in ascending key order, so the result keeps library order with added rows at
    // the end. Keys 0, 1 and 4 become the positions 0, 1 and 2.
    QList<WaterMarkInfo> list;
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        if (it.key() >= 0)
            list.append(it.value());
    }
    return list;
}

QMap<int, WaterMarkInfo> DlgWatermarkManage::withCurrentCopies() const
{
    // Works on a copy of the map, which lets refreshButtons() ask what a save would write without
    // parking the edits.
    QMap<int, WaterMarkInfo> set = m_mapWaterMark;
    // A page without rows has nothing to store: its default record is shown
    // only.
    const int nPicKey = ui->listWidget->getCurrentIndex(), nTextKey = ui->listWidget2->getCurrentIndex();
    if (nPicKey >= 0)
        set.insert(nPicKey, m_picInfo);
    if (nTextKey >= 0)
        set.insert(nTextKey, m_textInfo);
    return set;
}

// Gathers the edits into the map only; the library changes in writeBack().
void DlgWatermarkManage::onSaveAllData()
{
    m_mapWaterMark = withCurrentCopies();
}

// Replaces the library's list with the map's records and carries the current watermark over by
// key. With nSelKey of 0 or more, m_nSelIndex also receives that row's new position; -1 leaves it
// alone.
void DlgWatermarkManage::writeBack(int nSelKey)
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    // Collected in the same order and with the same filter as workingList(), so a position here is
    // the position in the new library list.
    QList<int> keys;
    for (auto it = m_mapWaterMark.cbegin(); it != m_mapWaterMark.cend(); ++it) {
        if (it.key() >= 0)
            keys.append(it.key());
    }
    // The current watermark follows its row; a deleted one is no longer
    // current.
    const int nOldCur = pLibrary->m_nWaterMarkIndex;
    // The old index must be turned into a key before m_lstLibraryKeys is replaced. Example: the
    // library keys are 0, 1, 2, 3, index 3 is current and row 2 was deleted. The key is 3, the
    // remaining keys are 0, 1, 3, and the new index is 2. Had row 3 been deleted, indexOf() would
    // give -1.
    const int nCurKey = nOldCur >= 0 && nOldCur < m_lstLibraryKeys.size() ? m_lstLibraryKeys.at(nOldCur) : -1;
    pLibrary->setWaterMarkList(workingList(m_mapWaterMark), keys.indexOf(nCurKey));
    m_lstLibraryKeys = keys;
    if (nSelKey >= 0)
        m_nSelIndex = keys.indexOf(nSelKey);
}

// Saves and leaves the dialog open. The -1 keeps m_nSelIndex as it is, because saving chooses no
// watermark.
void DlgWatermarkManage::onBtnSaveClicked()
{
    restoreEmptyText();
    onSaveAllData();
    writeBack(-1);
    m_bSaved = true;
    ui->btnSave->setEnabled(false);
    ui->btnReset->setEnabled(false);
}

// Finishes the dialog in one of two ways. Normally it stores the data, hands over the rendered
// picture and reports the current row in m_nSelIndex. After a Yes on closing, m_bApplyChoice is
// false and it only stores the data.
void DlgWatermarkManage::onBtnApplyClicked()
{
    if (m_bApplied)
        return;
    restoreEmptyText();
    // The picture to hand over is still being rendered, so the call is noted and
    // onApplyImgEditParamDelay() repeats it when the render is done.
    if (m_bApplying) {
        m_bApplyWaiting = true;
        return;
    }
    onSaveAllData();
    if (!m_bApplyChoice) {
        writeBack(-1);
        accept();
        return;
    }
    // Set before the remaining steps, so that a second click or a close request in the meantime
    // does nothing.
    m_bApplied = true;
    const int nKey = currentList()->getCurrentIndex();
    WaterMarkDataManage::instance()->onSaveImgEditedThread(currentFrame()->getItemImage(), this);
    if (nKey == -1) {
        m_nSelIndex = -1;
        accept();
        return;
    }
    writeBack(nKey);
    accept();
}

// Sees only what is in the map. The working copies have to be gathered with onSaveAllData() first,
// or the latest edits are missed.
bool DlgWatermarkManage::isModified() const
{
    return WaterMarkDataManage::instance()->m_lstWaterMark != workingList(m_mapWaterMark);
}

bool DlgWatermarkManage::isCurrentModified() const
{
    const bool bText = isTextPage();
    const int nKey = currentList()->getCurrentIndex();
    if (m_mapWaterMark.contains(nKey))
        return m_mapWaterMark.value(nKey) != (bText ? m_textInfo : m_picInfo);
    // A row that was never stored has nothing to compare with: a text counts as changed once it is
    // not empty, a picture always does.
    return bText ? !ui->textEdit->toPlainText().isEmpty() : true;
}

// The two buttons answer different questions: Reset compares the current row with its record in
// the map, Save compares the whole set with the library. After an edited row is left for an
// untouched one, Reset is off and Save is still on.
void DlgWatermarkManage::refreshButtons()
{
    if (!ui->listWidget->count() && !ui->listWidget2->count() && m_mapWaterMark.isEmpty())
        return;
    ui->btnReset->setEnabled(isCurrentModified());
    ui->btnSave->setEnabled(WaterMarkDataManage::instance()->m_lstWaterMark != workingList(withCurrentCopies()));
}

// ---- Closing ------------------------------------------------------------------------

void DlgWatermarkManage::closeEvent(QCloseEvent *event)
{
    // An Apply under way finishes the dialog itself; asking now would run
    // a question while the opener may already be deleting the dialog.
    if (m_bApplied || m_bApplyWaiting) {
        // The close is refused because the pending Apply ends the dialog by itself.
        event->ignore();
        return;
    }
    // isModified() reads the map, so the working copies go in first.
    onSaveAllData();
    if (isModified()) {
        const QMessageBox::StandardButton answer = YkMessageBox::question(this,
            YkProductInfo::instance()->productName(QString()),
            tr("You have changed some settings. Do you want to save the changes before exiting?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            // Yes means store and leave, without choosing a watermark. If a render is under way,
            // the window closes now and the storing follows when the render ends.
            m_bApplyChoice = false;
            onBtnApplyClicked();
            event->accept();
            return;
        }
        if (answer != QMessageBox::No) {
            event->ignore();
            return;
        }
    }
    // Reached with No or with nothing changed: the library stays as it is.
    m_bApplyChoice = false;
    if (!m_bApplying) {
        event->accept();
        reject();
        return;
    }
    // The window stays until the render ends; onApplyImgEditParamDelay() then rejects the dialog.
    m_bCloseWaiting = true;
    event->ignore();
}

void DlgWatermarkManage::keyPressEvent(QKeyEvent *event)
{
    // Enter triggers no button; Escape closes unless the placement window is
    // up.
    if (!m_pDlgScreenEdit && event->key() == Qt::Key_Escape)
        close();
    event->accept();
}

// ---- Re-rendering ---------------------------------------------------------------------

void DlgWatermarkManage::onApplyImgEditParam(bool bShowDlg, bool bSaveImg)
{
    // Requests that arrive during a render only replace these two flags and set m_bApplyPending,
    // so many of them fold into one further render. Dragging the opacity from 100 to 60 during one
    // render sends up to 40 requests and leads to a single next render at 60, since the record is
    // read when that render starts.
    m_bShowDlg = bShowDlg;
    m_bSaveImg = bSaveImg;
    if (m_bApplying) {
        m_bApplyPending = true;
        return;
    }
    // The dialog is about to end, so no new render is started that it would have to wait for.
    if (m_bCloseWaiting || m_bApplyWaiting)
        return;
    m_bApplying = true;
    QTimer::singleShot(1, this, &DlgWatermarkManage::onApplyImgEditParamDelay);
}

void DlgWatermarkManage::onApplyImgEditParamDelay()
{
    m_bApplying = true;
    for (;;) {
        // Looked up again on each pass, because the user may have changed the page while the last
        // render waited.
        WatermarkEditorFrame *pFrame = currentFrame();
        m_pSrcImage = &pFrame->getSrcImage();
        const bool bHasImage = !m_pSrcImage->isNull();
        (isTextPage() ? ui->btnPreview2 : ui->btnPreview)->setEnabled(bHasImage);
        (isTextPage() ? ui->frmPosSet2 : ui->frmPosSet)->setEnabled(bHasImage);
        // Without a source picture there is nothing to render, place or preview: an added row
        // whose picture was not chosen ends here with its controls disabled.
        if (!bHasImage)
            break;
        // The render waits in a nested loop, where the opener may delete
        // the dialog: nothing of it is touched afterwards then.
        QPointer<DlgWatermarkManage> pAlive = this;
        onApplyImgEditParamThread(m_bShowDlg, m_bSaveImg);
        if (!pAlive)
            return;
        if (!m_bApplyPending)
            break;
        m_bApplyPending = false;
    }
    // Both flags are cleared before the waiting action runs. With m_bApplying still set,
    // onBtnApplyClicked() would only queue itself again and the dialog would never finish.
    m_bApplyPending = false;
    m_bApplying = false;
    if (m_bCloseWaiting) {
        m_bCloseWaiting = false;
        reject();
    } else if (m_bApplyWaiting) {
        m_bApplyWaiting = false;
        onBtnApplyClicked();
    }
}

void DlgWatermarkManage::onApplyImgEditParamThread(bool bShowDlg, bool bSaveImg)
{
    ++m_nRenderCount;
    // Frame and record are fixed before the wait: edits or a page switch in the nested loop
    // neither change the running render nor send its result to the other page's frame.
    WatermarkEditorFrame *pFrame = currentFrame();
    const WaterMarkInfo info = currentInfo();
    QPointer<DlgWatermarkManage> pAlive = this;
    QImage image = WaterMarkDataManage::instance()->applyImgEditParam(info, bSaveImg, bShowDlg ? this : nullptr);
    if (!pAlive)
        return;
    // If the render yields nothing, the source picture is shown without shadow or opacity.
    if (image.isNull())
        image = pFrame->getSrcImage().copy();
    pFrame->replaceItemImage(image);
}

// ---- Picture, position, opacity and shadow ------------------------------------------------

QSize DlgWatermarkManage::previewFrameSize(int w, int h, double zoom)
{
    // Adds 30 units, scaled by the zoom, to each dimension: 200 x 100 at a zoom of 1.5 gives 245 x
    // 145.
    return QSize(int(30 * zoom + w), int(30 * zoom + h));
}

// Besides the frames' signal, onShowCusRectDlg() calls this with the size chosen on the screen.
// Only the picture page has a size label.
void DlgWatermarkManage::onItemSizeLoaded(bool bPic, int w, int h)
{
    const QSize size = previewFrameSize(w, h, YkResourceMgr::getZoomDPI());
    if (bPic) {
        ui->frmShow->setFixedSize(size);
        ui->label->setText(tr("Size: %1px * %2px").arg(w).arg(h));
    } else {
        ui->frmShow2->setFixedSize(size);
    }
}

// Returns true only if the working copy now names a new picture. Cancelling, choosing the path
// already in use or a file that fails the check leaves the record and its old file untouched.
bool DlgWatermarkManage::choosePicture(const QString &strFilter, const QString &strKey, const QString &strDefault)
{
    const QString strStart = YkSettings::instance()->applicationParam(strKey, strDefault).toString();
    const QString strOld = m_picInfo.m_strWaterMarkPath;
    const QString strPath = QFileDialog::getOpenFileName(this, tr("Select File(s)"), strStart, strFilter);
    if (strPath.isEmpty() || strPath == strOld || !QFileInfo::exists(strPath))
        return false;
    // Checked before the old picture is given up, so a refused file costs nothing.
    const YkPicture::Result result = YkPicture::check(strPath);
    if (result != YkPicture::Read) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()), YkPicture::message(result),
            QMessageBox::Ok);
        return false;
    }
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    pLibrary->removeWaterMarkFile(strOld);
    const QString strDest = pLibrary->getWaterMarkFilePath(false, "WaterMark", QFileInfo(strPath).suffix());
    const bool bCopied = !strDest.isEmpty() && QFile::copy(strPath, strDest);
    if (!bCopied)
        Log("DlgWatermarkManage", 1, "picture not copied into the watermark folder: %s", qPrintable(strPath));
    // If copying fails, the record names the chosen file itself, and the watermark then depends on
    // that file staying where it is.
    m_picInfo.m_strWaterMarkPath = bCopied ? strDest : strPath;
    // The chosen path is remembered, not the copy, so the next file dialog starts where the user
    // last picked.
    YkSettings::instance()->setApplicationParam(strKey, strPath);
    return true;
}

void DlgWatermarkManage::onBtnPicBrowseClicked()
{
    if (!choosePicture(tr("Supported Files (*.bmp; *.jpg; *.jpeg; *.png; *.tiff; *.svg)"),
            QStringLiteral("Watermark/LastSelection"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)))
        return;
    // A negative size means not sized yet. Without this the new picture would take over the size
    // set for the old one.
    m_picInfo.m_ItemSize = QSize(-1, -1);
    ui->frmShow->loadItemImage(m_picInfo.m_strWaterMarkPath, &m_picInfo);
    onApplyImgEditParam(true, false);
    ui->btnSave->setEnabled(true);
    ui->btnReset->setEnabled(true);
    // Comes last because the hint runs its own event loop until it is closed; the render requested
    // above can run meanwhile.
    showSelectTip();
}

void DlgWatermarkManage::showSelectTip()
{
    // The same key and default as in DlgWaterMarkHelp, whose destructor writes it.
    if (YkSettings::instance()->applicationParam("Remind/WaterMarkSelect", 0).toInt() != 0)
        return;
    DlgWaterMarkHelp tip(this);
    // The middle of the button's top edge in global coordinates; the hint opens above it.
    tip.setShowPos(ui->btnPreview->mapToGlobal(QPoint(ui->btnPreview->width() / 2, 0)));
    if (tip.exec() == QDialog::Accepted)
        ui->btnPreview->click();
}

// Replaces the list with the four margins of a cell. A cell outside 0 to 8 falls back to 8, the
// bottom right.
void DlgWatermarkManage::cellToMargins(int nCell, QList<int> &lstMargin)
{
    lstMargin.clear();
    if (nCell < 0 || nCell > 8)
        nCell = 8;
    for (int i = 0; i < 4; ++i)
        lstMargin.append(kCellMargins[nCell][i]);
}

// The reverse of cellToMargins(), also for margins that are not from the table: only the sign
// counts, so a top of 10 and a left of 25 still give cell 0. Missing entries count as -1, which
// makes an empty list the centre, 4. If opposite edges are both set, top wins over bottom; left
// wins over right in the top and bottom rows, right over left in the middle one.
int DlgWatermarkManage::marginsToCell(const QList<int> &lstMargin)
{
    const int t = lstMargin.value(0, -1), r = lstMargin.value(1, -1);
    const int b = lstMargin.value(2, -1), l = lstMargin.value(3, -1);
    if (t >= 0)
        return l >= 0 ? 0 : (r < 0 ? 1 : 2);
    if (b < 0)
        return r >= 0 ? 5 : (l < 0 ? 4 : 3);
    return l >= 0 ? 6 : (r < 0 ? 7 : 8);
}

QString DlgWatermarkManage::cellText(int nCell)
{
    return tr(kCellTexts[qBound(0, nCell, 8)]);
}

void DlgWatermarkManage::setPosInfoText(const QList<int> &lstMargin, bool bPic)
{
    (bPic ? ui->labPosInfo : ui->labPosInfo2)->setText(cellText(marginsToCell(lstMargin)));
}

// Brings the visible page's label and grid in line with its working copy; the hidden page is left
// alone.
void DlgWatermarkManage::updatePosInfo()
{
    const bool bText = isTextPage();
    const WaterMarkInfo &info = bText ? m_textInfo : m_picInfo;
    setPosInfoText(info.m_lstMargin, !bText);
    const int nCell = marginsToCell(info.m_lstMargin);
    const QList<QToolButton *> &grid = bText ? m_lstPosBtn2 : m_lstPosBtn;
    for (int i = 0; i < grid.size(); ++i)
        grid.at(i)->setChecked(i == nCell);
}

void DlgWatermarkManage::onPosSetClicked()
{
    auto *pButton = qobject_cast<QToolButton *>(sender());
    if (!m_mapPosBtn.contains(pButton))
        return;
    // Only the margins change, not the look of the picture, so no render is requested.
    cellToMargins(m_mapPosBtn.value(pButton), currentInfo().m_lstMargin);
    setPosInfoText(currentInfo().m_lstMargin, !isTextPage());
    // Set on every button, so that exactly one stays checked, even when a checked one is clicked
    // again.
    for (QToolButton *pCell : isTextPage() ? m_lstPosBtn2 : m_lstPosBtn)
        pCell->setChecked(pCell == pButton);
    refreshButtons();
}

void DlgWatermarkManage::onSpTransparency(int)
{
    // loadInfo() is setting the box from the record, so there is nothing to take back.
    if (m_bLoading)
        return;
    currentInfo().m_nOpacity = (isTextPage() ? ui->spTransparency2 : ui->spTransparency)->value();
    onApplyImgEditParam(false, false);
    refreshButtons();
}

void DlgWatermarkManage::onShowShadowSetDlg()
{
    auto *pButton = qobject_cast<QPushButton *>(sender());
    if (!pButton)
        return;
    // The pop-up edits the working copy's shadow in place.
    WaterMarkInfo &info = currentInfo();
    // A local copy that lives until exec() returns; the pop-up gets a pointer to it, or null when
    // the page has no picture.
    QImage image = currentFrame()->getSrcImage();
    m_pShadowSetDlg->setShadowInfo(&info.m_shadow, image.isNull() ? nullptr : &image);
    // The size is settled first, as the pop-up is then placed relative to the button.
    m_pShadowSetDlg->adjustSize();
    WaterMarkDataManage::adjustPopupPos(m_pShadowSetDlg, pButton, pButton->rect());
    // While the pop-up is open its sigImgChanged signal requests renders, so the preview follows
    // the edits.
    m_pShadowSetDlg->exec();
    setShadowText(pButton, info);
    refreshButtons();
}

void DlgWatermarkManage::onShowShadowChanged()
{
    onApplyImgEditParam(false, false);
}

// ---- Text page ---------------------------------------------------------------------------

void DlgWatermarkManage::initFontNames()
{
    const QStringList families = QFontDatabase().families();
    ui->cbFontName->addItems(families);
    // The field shares its row with the sizes; its list opens as wide as
    // the longest name, each name whole.
    QAbstractItemView *pView = ui->cbFontName->view();
    pView->ensurePolished();
    pView->setTextElideMode(Qt::ElideRight);
    // Widest name, scroll bar and both frame edges: 180 + 17 + 2 * 1 gives 199 pixels.
    pView->setMinimumWidth(pView->sizeHintForColumn(0) + pView->verticalScrollBar()->sizeHint().width()
        + 2 * pView->frameWidth());
    const int nTahoma = ui->cbFontName->findText(QStringLiteral("Tahoma"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (nTahoma >= 0)
        ui->cbFontName->setCurrentIndex(nTahoma);
}

void DlgWatermarkManage::initFontSizes()
{
    for (int n = kFirstFontSize; n <= kLastFontSize; ++n)
        ui->cbFontSize->addItem(QString::number(n));
}

void DlgWatermarkManage::loadTextControls()
{
    const WaterMarkInfo &info = m_textInfo;
    // Without the blockers each control set below would run its change handler, which clears the
    // item size and draws the text again from a half-filled page.
    const QSignalBlocker blockText(ui->textEdit);
    const QSignalBlocker blockName(ui->cbFontName);
    const QSignalBlocker blockSize(ui->cbFontSize);
    const QSignalBlocker blockOpacity(ui->spTransparency2);
    ui->textEdit->setPlainText(info.m_strWatermarkText);
    // An emptied text comes back as this record's own text.
    m_strLastText = info.m_strWatermarkText;
    ui->frmPicClr->setCurrentColor(info.m_clrTextWatermark.isValid() ? info.m_clrTextWatermark : QColor(Qt::black));
    const int nFamily = ui->cbFontName->findText(info.m_font.family(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A family that is not installed gives -1 and shows the first entry. The record keeps its own
    // family, because the signal is blocked.
    ui->cbFontName->setCurrentIndex(qMax(0, nFamily));
    // Size 48 gives index 39. Sizes below 9 end at index 0 and sizes above 380 at the last one; a
    // record without text shows the first size.
    const int nSize = info.m_strWatermarkText.isEmpty() ? 0 : info.m_font.pointSize() - kFirstFontSize;
    ui->cbFontSize->setCurrentIndex(qBound(0, nSize, kLastFontSize - kFirstFontSize));
    ui->btnFontTS->setChecked(info.m_font.strikeOut());
    ui->btnFontTU->setChecked(info.m_font.underline());
    // onBtnFontBoldClicked() writes 75 or 50; any weight above 57, medium, shows as bold here.
    ui->btnFontBold->setChecked(info.m_font.weight() > 57);
    ui->btnFontItalic->setChecked(info.m_font.style() != QFont::StyleNormal);
    ui->spTransparency2->setValue(info.m_nOpacity);
    setShadowText(ui->btnShadow2, info);
    // The size stored in the record is kept, since nothing was edited.
    updateTextImage(false);
}

// Edits by the user pass true: the new text or font takes up a different area, so the old item
// size no longer fits. Loading a record passes false.
void DlgWatermarkManage::updateTextImage(bool bResetSize)
{
    if (bResetSize)
        m_textInfo.m_ItemSize = QSize(-1, -1);
    showTextBackdrop();
    // Goes before the load below, which reads the picture from the path in the record.
    WaterMarkDataManage::instance()->generateTextMarkFile(m_textInfo);
    ui->frmShow2->loadItemImage(m_textInfo.m_strWaterMarkPath, &m_textInfo);
    // During loadInfo() the render is requested there, once the record is complete.
    if (!m_bLoading)
        onApplyImgEditParam(false, false);
}

// The text's preview lies on a backdrop it stands out from: the skin
// gives one for dark text and one for light text.
void DlgWatermarkManage::showTextBackdrop()
{
    const QColor clrText = m_textInfo.m_clrTextWatermark.isValid() ? m_textInfo.m_clrTextWatermark : QColor(Qt::black);
    // qGray() weighs red, green and blue 11 : 16 : 5. Yellow gives 215 and counts as light, pure
    // blue gives 39 and counts as dark.
    const bool bLight = qGray(clrText.rgb()) >= 128;
    // Polishing is repeated only when the answer changes. The isValid() test lets the first call
    // through for dark text too, as an unset property would also read as false.
    if (ui->scrollArea2->property("lightText").isValid() && ui->scrollArea2->property("lightText").toBool() == bLight)
        return;
    ui->scrollArea2->setProperty("lightText", bLight);
    for (QWidget *pPart : {static_cast<QWidget *>(ui->scrollArea2), ui->scrollArea2->viewport(),
             static_cast<QWidget *>(ui->frmShow2)}) {
        // Qt does not apply style sheet rules again when a property changes, so each part is
        // polished anew.
        pPart->style()->unpolish(pPart);
        pPart->style()->polish(pPart);
        pPart->update();
    }
}

// Needed besides the FocusOut handling because a click on a tool button does not by default take
// the focus from the text box. The signal is blocked, so the record's text is set here directly.
bool DlgWatermarkManage::restoreEmptyText()
{
    if (isTextPage() && ui->textEdit->toPlainText().isEmpty()) {
        const QSignalBlocker block(ui->textEdit);
        ui->textEdit->setPlainText(m_strLastText);
        m_textInfo.m_strWatermarkText = m_strLastText;
    }
    return true;
}

void DlgWatermarkManage::onWatermarkTextEdited()
{
    const QString text = ui->textEdit->toPlainText();
    // An emptied box leaves the last text that was not empty in place, for restoreEmptyText() and
    // eventFilter() to bring back.
    if (!text.isEmpty())
        m_strLastText = text;
    m_textInfo.m_strWatermarkText = text;
    updateTextImage(true);
    refreshButtons();
}

void DlgWatermarkManage::onFontNameIndexChanged(const QString &strName)
{
    if (strName.isEmpty())
        return;
    m_textInfo.m_font.setFamily(strName);
    updateTextImage(true);
    refreshButtons();
}

void DlgWatermarkManage::onFontSizeIndexChanged(const QString &strSize)
{
    const int n = strSize.toInt();
    // toInt() gives 0 for text that is not a number, so that is refused here as well.
    if (n < kFirstFontSize)
        return;
    m_textInfo.m_font.setPointSize(n);
    updateTextImage(true);
    refreshButtons();
}

void DlgWatermarkManage::onBtnFontBoldClicked()
{
    m_textInfo.m_font.setWeight(ui->btnFontBold->isChecked() ? 75 : 50);
    updateTextImage(true);
    refreshButtons();
}

void DlgWatermarkManage::onBtnFontItalicClicked()
{
    m_textInfo.m_font.setStyle(ui->btnFontItalic->isChecked() ? QFont::StyleItalic : QFont::StyleNormal);
    updateTextImage(true);
    refreshButtons();
}

void DlgWatermarkManage::onBtnFontTUClicked()
{
    m_textInfo.m_font.setUnderline(ui->btnFontTU->isChecked());
    updateTextImage(true);
    refreshButtons();
}

void DlgWatermarkManage::onBtnFontTSClicked()
{
    m_textInfo.m_font.setStrikeOut(ui->btnFontTS->isChecked());
    updateTextImage(true);
    refreshButtons();
}

void DlgWatermarkManage::onSelColor(QColor clr)
{
    m_textInfo.m_clrTextWatermark = clr;
    updateTextImage(true);
    refreshButtons();
}

bool DlgWatermarkManage::eventFilter(QObject *watched, QEvent *event)
{
    // Not blocked, unlike in restoreEmptyText(): the change runs onWatermarkTextEdited(), which
    // updates the record and the preview.
    if (watched == ui->textEdit && event->type() == QEvent::FocusOut && ui->textEdit->toPlainText().isEmpty())
        ui->textEdit->setPlainText(m_strLastText);
    return YkDialogBase::eventFilter(watched, event);
}

// ---- Placing over a piece of the screen ------------------------------------------------------

void DlgWatermarkManage::onBtnPreviewClicked()
{
    // The manager must not be in the way of, or part of, the piece of screen being captured. It
    // comes back through releaseDlgSnapshot() or at the end of onShowCusRectDlg().
    hide();
    m_pDlgSnapshot = new DlgSnapshot(this);
    connect(m_pDlgSnapshot, &DlgSnapshot::cusSnapshotSave, this, &DlgWatermarkManage::onGetCusRectDlgBg);
    connect(m_pDlgSnapshot, &DlgSnapshot::finished, this, &DlgWatermarkManage::releaseDlgSnapshot);
    m_pDlgSnapshot->setCustomRectMode();
    m_pDlgSnapshot->startCapture();
}

void DlgWatermarkManage::onGetCusRectDlgBg(const QString &strPath)
{
    if (m_pDlgSnapshot) {
        // Deleted later, because this runs inside a signal of that very dialog. The pointer is
        // cleared at once, so a finished signal that follows does not release it again.
        m_pDlgSnapshot->deleteLater();
        m_pDlgSnapshot = nullptr;
    }
    m_strCusRectBg = strPath;
    // Lets the snapshot's signal handler return first; the placement window then waits in its own
    // loop.
    QTimer::singleShot(1, this, &DlgWatermarkManage::onShowCusRectDlg);
}

void DlgWatermarkManage::releaseDlgSnapshot()
{
    if (m_pDlgSnapshot) {
        m_pDlgSnapshot->deleteLater();
        m_pDlgSnapshot = nullptr;
    }
    show();
}

void DlgWatermarkManage::onShowCusRectDlg()
{
    DlgScreenEditWaterMark dialog(this);
    // From here show() and the Escape key treat the placement window as the one that is up.
    m_pDlgScreenEdit = &dialog;
    WatermarkEditorFrame *pEditor = dialog.getEditFrame();
    pEditor->loadBackground(m_strCusRectBg);
    dialog.adjustSize();
    dialog.show();
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    // Read after show(), when the size is settled. On a display spanning 0 to 1919 the window's
    // centre goes to x = 959.
    QRect rc = dialog.frameGeometry();
    rc.moveCenter(QPoint((rcDisplay.left() + rcDisplay.right()) / 2, (rcDisplay.top() + rcDisplay.bottom()) / 2));
    dialog.move(rc.topLeft());
    const bool bText = isTextPage();
    WaterMarkInfo &info = bText ? m_textInfo : m_picInfo;
    WatermarkEditorFrame *pPreview = bText ? ui->frmShow2 : ui->frmShow;
    // The editor gets the working copy itself, so size and margins set on the canvas are in info
    // when exec() returns.
    pEditor->setItemImage(pPreview->getItemImage(), &info);
    dialog.exec();
    // The result of exec() is not looked at: whichever way the window closes, what info holds now
    // is used. Negative values mean that no size was set.
    if (info.m_ItemSize.width() >= 0 && info.m_ItemSize.height() >= 0) {
        onItemSizeLoaded(!bText, info.m_ItemSize.width(), info.m_ItemSize.height());
        QTimer::singleShot(1, pPreview, &WatermarkEditorFrame::onCalculationRect);
    }
    // The placement may have changed the margins, so the grid and its label are brought in line.
    updatePosInfo();
    refreshButtons();
    // Cleared before show(), which would otherwise bring the placement window up again, and before
    // the local dialog is destroyed.
    m_pDlgScreenEdit = nullptr;
    show();
}
