/*
 * Shows twelve hotkeys in a grid, checks each recorded key and hands the accepted ones to
 * HotkeyManage on request. One row number, the position in kRows, indexes the fields, the marks,
 * the loaded texts and m_lstKeys, and is also the action number. A text change or the end of
 * editing leads through onTestRegHotKey to testRow, which refuses a duplicate or updates the mark
 * and m_lstKeys. Restoring defaults changes the page's copy alone; saveHotkeys stores it, and the
 * owner of the page has to call it.
 */
#include "hotkeys/FrmHotkeyManger.h"

#include "Framework/YkProductInfo.h"
#include "Framework/ui/YkMessageBox.h"
#include "hotkeys/CustomLineEdit.h"
#include "hotkeys/DlgOptionHotKey.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyRow.h"
#include "uikit/DlgOptionHelp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const int kRowCount = 12;

// The action is not a member: it is the line's position in kRows. gridRow is just the place on
// screen.
struct PageRow
{
    int gridRow;
    const char *captionName;
    const char *caption;
    const char *fieldName;
    const char *statusName;
};

// Order matters, as the position is passed to HotkeyManage as the action. Grid rows 9 and 10 are
// left free for the link and the tip, so "Fixed Mode:" has position 9 but grid row 11.
const PageRow kRows[kRowCount] = {
    {0, "label_10", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Start/Stop recording:"), "editKeyStartOrStop",
        "lblhotkeyStart"},
    {1, "label_9", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Pause/Resume recording:"), "editKeyPauseOrResume",
        "lblhotkeyPause"},
    {2, "label_11", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Screen Capture:"), "editKeyScreenshot",
        "lblhotkeySnapshot"},
    {3, "label", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Scrolling Window:"), "editKeyLongshot", "lblhotkeyLongShot"},
    {4, "label_2", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Popup Menu Capture:"), "editKeyMenushot",
        "lblhotkeyMenuShot"},
    {5, "label_4", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Open/Close webcam:"), "edtKeyCamera", "lblhotkeyWebcam"},
    {6, "label_19", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Show/Hide float panel:"), "edtKeyShowFloat",
        "lblhotkeyHide"},
    {7, "label_6", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Switch Recording Panel style:"), "edtKeyShowFloatBall",
        "lblhotkeyFloatBall"},
    {8, "label_8", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Show/Hide the recording bar:"), "edtKeyShowToolBar",
        "lblhotkeyToolBar"},
    {11, "label_3", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Fixed Mode:"), "edtKeyFixed", "lblhotkeyFixed"},
    {12, "label_7", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Around Mouse:"), "editKeySurMouse", "lblhotkeySurMouse"},
    {13, "lblhotkeyFollowMouse1", QT_TRANSLATE_NOOP("FrmHotkeyManger", "Follow Mouse:"), "editKeyFollowMouse",
        "lblhotkeyFollowMouse"},
};

// "Restore Hotkeys" gives these rows their default keys; rows 7 and 8 keep theirs.
const int kRestoredRows[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11};
} // namespace

FrmHotkeyManger::FrmHotkeyManger(QWidget *parent)
    : QFrame(parent)
{
    buildForm();
    for (CustomLineEdit *pField : qAsConst(m_lstFields))
        connect(pField, &QLineEdit::editingFinished, this, &FrmHotkeyManger::onTestRegHotKey);
    connect(m_pBtnMouseModeTip, &QToolButton::clicked, this, &FrmHotkeyManger::onMouseModeTip);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
    m_pLblRestore->installEventFilter(this);
    // The address just makes the text a link: a click emits linkActivated, passed on as
    // showEditHotKeySetDlg for the page's owner to open the editor.
    m_pLblMore->setText(QStringLiteral("<a href=\"hotkeys:panel\">%1</a>").arg(tr("Hotkeys of float panel settings")));
    connect(m_pLblMore, &QLabel::linkActivated, this, &FrmHotkeyManger::showEditHotKeySetDlg);
    HotkeyManage *pHotkeys = HotkeyManage::instance();
    for (int row = 0; row < kRowCount; ++row) {
        const QString strKey = pHotkeys->getHotkey(row).toString(QKeySequence::PortableText);
        // The texts go in before textChanged is connected, so loading starts no check against a
        // half-filled m_lstKeys.
        setOccupiedMark(row, m_lstFields.at(row)->setHotkeyText(HotkeyRow::shownText(strKey, tr("No Hotkey"))));
        m_lstKeys << pHotkeys->getHotkey(row);
    }
    for (CustomLineEdit *pField : qAsConst(m_lstFields)) {
        // Taken from the fields, not from the keys, so that isChanged compares shown text with
        // shown text, including the one for no key.
        m_lstLoadedTexts << pField->text();
        connect(pField, &QLineEdit::textChanged, this, &FrmHotkeyManger::onEditTextChanged);
    }
}

FrmHotkeyManger::~FrmHotkeyManger()
{
    // A focused field loses its focus as the page goes: no check runs then.
    for (CustomLineEdit *pField : qAsConst(m_lstFields))
        pField->disconnect(this);
    HotkeyManage::instance()->setTriggerEnabled(true);
}

void FrmHotkeyManger::buildForm()
{
    setObjectName(QStringLiteral("FrmHotkeyManger"));
    resize(618, 382);
    setFrameShape(QFrame::NoFrame);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setObjectName(QStringLiteral("verticalLayout"));
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto *pHotkeys = new QFrame(this);
    pHotkeys->setObjectName(QStringLiteral("frmHotkeys"));
    pLayout->addWidget(pHotkeys);
    auto *pGrid = new QGridLayout(pHotkeys);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setVerticalSpacing(5);
    pGrid->setContentsMargins(0, 0, 0, 0);
    for (const PageRow &row : kRows) {
        const HotkeyRow built = HotkeyRow::add(
            pGrid, row.gridRow, row.captionName, tr(row.caption), row.fieldName, row.statusName);
        // Appending in table order is what makes a list index equal the row number.
        m_lstFields << built.pField;
        m_lstStatus << built.pStatus;
    }
    auto *pMore = new QFrame(pHotkeys);
    pMore->setObjectName(QStringLiteral("frmEditMore"));
    auto *pMoreLayout = new QHBoxLayout(pMore);
    pMoreLayout->setContentsMargins(0, 0, 0, 0);
    pMoreLayout->addStretch();
    m_pLblMore = new QLabel(pMore);
    m_pLblMore->setObjectName(QStringLiteral("lblMore"));
    pMoreLayout->addWidget(m_pLblMore);
    pGrid->addWidget(pMore, 9, 0, 1, 2);
    auto *pTip = new QFrame(pHotkeys);
    pTip->setObjectName(QStringLiteral("frmMouseModeTip"));
    auto *pTipLayout = new QHBoxLayout(pTip);
    pTipLayout->setContentsMargins(0, 0, 0, 0);
    auto *pTipText = new QLabel(
        tr("When recording, press hotkeys to quickly switch to the corresponding recording mode."), pTip);
    pTipText->setObjectName(QStringLiteral("label_5"));
    pTipText->setWordWrap(true);
    pTipLayout->addWidget(pTipText, 1);
    m_pBtnMouseModeTip = new QToolButton(pTip);
    m_pBtnMouseModeTip->setObjectName(QStringLiteral("btnMouseModeTip"));
    m_pBtnMouseModeTip->setText(QStringLiteral("?"));
    pTipLayout->addWidget(m_pBtnMouseModeTip);
    pGrid->addWidget(pTip, 10, 0, 1, 2);
    auto *pRestore = new QFrame(pHotkeys);
    pRestore->setObjectName(QStringLiteral("frmRestore"));
    auto *pRestoreLayout = new QHBoxLayout(pRestore);
    pRestoreLayout->setContentsMargins(0, 0, 0, 0);
    pRestoreLayout->addStretch();
    m_pLblRestore = new QLabel(
        QStringLiteral("<span style=\"text-decoration: underline;\">%1</span>").arg(tr("Restore Hotkeys")), pRestore);
    m_pLblRestore->setObjectName(QStringLiteral("lblRestore"));
    m_pLblRestore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLblRestore->setCursor(Qt::PointingHandCursor);
    pRestoreLayout->addWidget(m_pLblRestore);
    pGrid->addWidget(pRestore, 14, 1);
    // The tip's text gets two lines beside the tip button, and its frame
    // holds it whole: in the font the skin gives it (zoomed), known only
    // once it is polished.
    m_pLblTip = pTipText;
    m_pLblTip->installEventFilter(this);
    // Run once now with the font of the moment; the filter just installed runs it again when the
    // font changes.
    fitTipToItsFont();
    // Its height is those two lines: a height-for-width answer (shorter, from
    // a wider guess) would have the grid give the row less than that, and
    // the text would run over the row below.
    QSizePolicy policy = pTipText->sizePolicy();
    policy.setHeightForWidth(false);
    pTipText->setSizePolicy(policy);
}

bool FrmHotkeyManger::isChanged() const
{
    // The comparison is with the texts at loading, so a key changed and then put back counts as
    // unchanged.
    for (int row = 0; row < kRowCount; ++row) {
        if (m_lstFields.at(row)->text() != m_lstLoadedTexts.at(row))
            return true;
    }
    return false;
}

void FrmHotkeyManger::restoreDefaultHotkeys()
{
    // The restored keys all go into the list before any field is filled; rows 7 and 8 are then
    // shown again with the keys they have.
    for (int row : kRestoredRows)
        m_lstKeys[row] = QKeySequence(HotkeyManage::defaultKey(row), QKeySequence::PortableText);
    // With the signals blocked, filling the fields runs no check and opens no warning; the marks
    // are set directly from the result of setHotkeyText.
    for (CustomLineEdit *pField : qAsConst(m_lstFields))
        pField->blockSignals(true);
    for (int row = 0; row < kRowCount; ++row)
        setOccupiedMark(row, m_lstFields.at(row)->setHotkeyText(m_lstKeys.at(row).toString(QKeySequence::PortableText)));
    for (CustomLineEdit *pField : qAsConst(m_lstFields))
        pField->blockSignals(false);
}

// Covers actions 0 to 11, the rows of this page; the others are not touched. It reads m_lstKeys,
// not the field texts, so a refused key is not stored.
void FrmHotkeyManger::saveHotkeys()
{
    HotkeyManage *pHotkeys = HotkeyManage::instance();
    for (int row = 0; row < m_lstKeys.size(); ++row)
        pHotkeys->setHotkey(m_lstKeys.at(row), row);
}

void FrmHotkeyManger::setOccupiedMark(int row, bool occupied)
{
    if (row < 0 || row >= m_lstStatus.size())
        return;
    m_lstStatus.at(row)->setText(occupied ? tr("Occupied") : QString());
}

void FrmHotkeyManger::onEditTextChanged(const QString &)
{
    onTestRegHotKey();
}

void FrmHotkeyManger::onTestRegHotKey()
{
    // sender() still names the field when the call comes through onEditTextChanged, as that slot
    // calls this one directly.
    const int row = m_lstFields.indexOf(qobject_cast<CustomLineEdit *>(sender()));
    testRow(row < 0 ? 1 : row);
}

// Say row 2 is given the key of row 0: j = 0 matches, the text goes back to row 2's old key, and
// the nested check marks and stores that key again. Then the warning appears, and the outer check
// returns without touching the list.
void FrmHotkeyManger::testRow(int row)
{
    CustomLineEdit *pField = m_lstFields.at(row);
    for (int j = 0; j < m_lstKeys.size(); ++j) {
        if (j == row || m_lstKeys.at(j).toString(QKeySequence::PortableText) != pField->text())
            continue;
        // Setting the text back runs this check again, with the row's own key.
        pField->setText(m_lstKeys.at(row).toString(QKeySequence::PortableText));
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("The hotkey is already in use, please change it."), QMessageBox::Ok);
        return;
    }
    const QKeySequence seq(pField->text(), QKeySequence::NativeText);
    setOccupiedMark(row, HotkeyManage::instance()->isOccupied(seq));
    // From here on the other rows are checked against this key, though it is not saved yet.
    m_lstKeys[row] = seq;
}

void FrmHotkeyManger::onMouseModeTip()
{
    auto *pButton = qobject_cast<QWidget *>(sender());
    DlgOptionHelp help(this, 1);
    // move() takes screen coordinates for a dialog, so the button's corner is converted. Without a
    // sending widget the help keeps its default place.
    if (pButton)
        help.move(pButton->mapToGlobal(pButton->rect().bottomRight()));
    help.exec();
}

void FrmHotkeyManger::onShowEditHotKeySetDlg()
{
    DlgOptionHotKey editor(this);
    editor.exec();
}

void FrmHotkeyManger::fitTipToItsFont()
{
    // Two lines and 4 pixels more: a line spacing of 15 gives 34, and a zoomed font with 30 gives
    // 64.
    const int nHeight = 2 * m_pLblTip->fontMetrics().lineSpacing() + 4;
    m_pLblTip->setMinimumHeight(nHeight);
    m_pLblTip->parentWidget()->setMinimumHeight(nHeight);
}

bool FrmHotkeyManger::eventFilter(QObject *watched, QEvent *event)
{
    // A font given by the skin arrives as this event, so the reserved height follows it.
    if (watched == m_pLblTip && event->type() == QEvent::FontChange)
        fitTipToItsFont();
    if (watched == m_pLblRestore && event->type() == QEvent::MouseButtonRelease && m_pLblRestore->isEnabled())
        restoreDefaultHotkeys();
    // Both events are passed on, so the labels still handle them themselves.
    return QFrame::eventFilter(watched, event);
}

void FrmHotkeyManger::mousePressEvent(QMouseEvent *event)
{
    // Losing the focus ends the capture and switches triggering back on.
    for (CustomLineEdit *pField : qAsConst(m_lstFields)) {
        // Losing the focus also ends the editing, so a key just recorded is checked once more.
        pField->clearFocus();
        pField->update();
    }
    QFrame::mousePressEvent(event);
}
