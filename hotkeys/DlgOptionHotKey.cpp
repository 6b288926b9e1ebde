/*
 * Edits a working copy of the hotkeys and writes it back on OK. The kRows table drives both the
 * form and the reset; fields and marks are mapped by action number, and m_lstKeys is indexed by
 * the same number. A change in a field runs onTestRegHotKey, which either puts the old key back or
 * updates the mark and the working copy. onSave then copies the whole list to HotkeyManage.
 */
#include "hotkeys/DlgOptionHotKey.h"

#include "Framework/YkProductInfo.h"
#include "Framework/ui/YkMessageBox.h"
#include "hotkeys/CustomLineEdit.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// One line of the editor's grid. A section caption leaves the names and resetKey null, so code
// that walks the table tests action before using them.
struct EditorRow
{
    int gridRow;
    const char *caption;
    int action; // -1: a section caption
    const char *fieldName;
    const char *statusName;
    const char *resetKey;
};

// Grid row and action are separate numbers: "Undo:" stands in row 5 and edits action 15, "Exit
// editing:" stands in row 20 and edits action 31. Each action may occur once, as it keys the maps.
// An empty resetKey means that Reset leaves the action without a key.
const EditorRow kRows[] = {
    {0, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Hotkeys of Settings panel:"), -1, nullptr, nullptr, nullptr},
    {1, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Zoom content:"), 12, "editKeyZoom", "lblhotkeyZoom", "Ctrl+Shift+R"},
    {2, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Hotkeys of Edit panel:"), -1, nullptr, nullptr, nullptr},
    {3, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Show/hide Edit panel:"), 13, "editKeyEditEnter", "lblhotkeyEditEnter",
        "Ctrl+Shift+E"},
    {4, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Switch Add/Edit mode:"), 14, "editKeyPickerSwitch",
        "lblhotkeyPickerSwitch", "Ctrl+Shift+Q"},
    {5, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Undo:"), 15, "editKeyRevoke", "lblhotkeyRevoke", "Alt+Z"},
    {6, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Redo:"), 16, "editKeyRedo", "lblhotkeyRedo", "Ctrl+Shift+Z"},
    {7, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Eraser:"), 17, "edtKeyEraser", "lblhotkeyEraser", "Alt+E"},
    {8, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Clear screen:"), 18, "edtKeyClearScreen", "lblhotkeyClearScreen",
        "Alt+Del"},
    {9, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Rectangle:"), 19, "edtKeyRectangle", "lblhotkeyRectangle", ""},
    {10, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Ellipse:"), 20, "editKeyCircle", "lblhotkeyCircle", ""},
    {11, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Line:"), 21, "editKeyLine", "lblhotkeyLine", ""},
    {12, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Arrow:"), 22, "editKeyArrow", "lblhotkeyArrow", ""},
    {13, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Pencil:"), 23, "editKeyPencil", "lblhotkeyPencil", ""},
    {14, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Airbrush:"), 24, "editKeyGun", "lblhotkeyGun", ""},
    {15, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Text:"), 25, "editKeyText", "lblhotkeyText", ""},
    {16, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Magnifier:"), 26, "edtKeyMagnifying", "lblhotkeyMagnifying", ""},
    {17, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Focus:"), 27, "edtKeyFocus", "lblhotkeyFocus", ""},
    {18, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Callout:"), 28, "editKeyLabeling", "lblhotkeyLabeling", ""},
    {19, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Images and icons:"), 29, "editKeyPictures", "lblhotkeyPictures", ""},
    {20, QT_TRANSLATE_NOOP("DlgOptionHotKey", "Exit editing:"), 31, "edtKeyEditEsc", "lblhotkeyEditEsc", "Esc"},
};
} // namespace

DlgOptionHotKey::DlgOptionHotKey(QWidget *parent)
    : YkDialogBase(parent)
{
    buildForm();
    setWindowFlags(Qt::WindowFlags(windowFlagsValue()) & ~Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Settings"));
    if (parent) {
        // The parent's middle, kept in screen coordinates: 800x600 gives (399, 299) within the
        // parent, as right() is 799 and bottom() 599.
        const QRect rc = parent->rect();
        m_ptAnchor = parent->mapToGlobal(QPoint((rc.left() + rc.right()) / 2, (rc.top() + rc.bottom()) / 2));
    }
    connect(m_pBtnOK, &QPushButton::clicked, this, &DlgOptionHotKey::onSave);
    connect(m_pBtnReset, &QPushButton::clicked, this, &DlgOptionHotKey::onRestor);
    // This is the one field here that may record Esc. HotKeyESC has to be an action of the table,
    // as the map gives a null pointer for a missing one.
    m_mapFields.value(HotKeyESC)->setAllowEsc(true);
    HotkeyManage *pHotkeys = HotkeyManage::instance();
    // textChanged is connected after the text is set: a check run while loading would index
    // m_lstKeys, which is still empty here.
    for (auto it = m_mapFields.cbegin(); it != m_mapFields.cend(); ++it) {
        connect(it.value(), &QLineEdit::editingFinished, this, &DlgOptionHotKey::onTestRegHotKey);
        const QString strKey = pHotkeys->getHotkey(it.key()).toString(QKeySequence::PortableText);
        setOccupiedMark(it.key(), it.value()->setHotkeyText(HotkeyRow::shownText(strKey, tr("No Hotkey"))));
        connect(it.value(), &QLineEdit::textChanged, this, &DlgOptionHotKey::onEditTextChanged);
    }
    // Every action is loaded, even those without a row, so that a list index is an action number
    // and a clash with an action not shown here is found too.
    for (int i = 0; i < HotkeyTypeCount; ++i)
        m_lstKeys << pHotkeys->getHotkey(i);
    ensurePolished();
    postCreateDerivedDialog(true, false, nullptr);
    // Placed before it is first shown: the window manager keeps a place
    // that the window asked for at its mapping.
    adjustSize();
    centreOnAnchor();
}

void DlgOptionHotKey::centreOnAnchor()
{
    // A null point means there was no parent; the dialog then stays where it is.
    if (!m_ptAnchor.isNull())
        move(m_ptAnchor - QPoint(width() / 2, height() / 2));
}

DlgOptionHotKey::~DlgOptionHotKey()
{
    // Hiding the dialog on its way out takes the focus from a field, which
    // would check its key against the lists already gone.
    for (CustomLineEdit *pField : qAsConst(m_mapFields))
        pField->disconnect(this);
    HotkeyManage::instance()->setTriggerEnabled(true);
}

void DlgOptionHotKey::buildForm()
{
    setObjectName(QStringLiteral("DlgOptionHotKey"));
    QWidget *pClient = clientFrame();
    auto *pLayout = qobject_cast<QVBoxLayout *>(pClient->layout());
    if (!pLayout)
        pLayout = new QVBoxLayout(pClient);
    auto *pScroll = new QScrollArea(pClient);
    pScroll->setObjectName(QStringLiteral("scrollArea"));
    pScroll->setWidgetResizable(true);
    pScroll->setFrameShape(QFrame::NoFrame);
    auto *pContents = new QWidget;
    pContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *pContentsLayout = new QVBoxLayout(pContents);
    auto *pHotkeys = new QFrame(pContents);
    pHotkeys->setObjectName(QStringLiteral("frmHotkeys"));
    pContentsLayout->addWidget(pHotkeys);
    auto *pGrid = new QGridLayout(pHotkeys);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    for (const EditorRow &row : kRows) {
        if (row.action < 0) {
            auto *pSection = new QLabel(tr(row.caption), pHotkeys);
            pSection->setObjectName(QStringLiteral("lblSection%1").arg(row.gridRow));
            pGrid->addWidget(pSection, row.gridRow, 0, 1, 3);
            continue;
        }
        const QString strCaptionName
            = row.action == 21 ? QStringLiteral("lblhotkeyFollowMouse1") : QStringLiteral("label_%1").arg(row.gridRow);
        const HotkeyRow built
            = HotkeyRow::add(pGrid, row.gridRow, strCaptionName, tr(row.caption), row.fieldName, row.statusName);
        m_mapFields.insert(row.action, built.pField);
        m_mapStatus.insert(row.action, built.pStatus);
    }
    // pContents was made without a parent; the scroll area takes ownership here. Its layout has to
    // be in place before this call.
    pScroll->setWidget(pContents);
    pLayout->addWidget(pScroll, 1);
    auto *pRestore = new QFrame(pClient);
    pRestore->setObjectName(QStringLiteral("frmRestore"));
    auto *pButtons = new QHBoxLayout(pRestore);
    pButtons->addStretch();
    m_pBtnReset = new QPushButton(tr("Reset"), pRestore);
    m_pBtnReset->setObjectName(QStringLiteral("btnReset"));
    m_pBtnOK = new QPushButton(tr("OK"), pRestore);
    m_pBtnOK->setObjectName(QStringLiteral("btnOK"));
    pButtons->addWidget(m_pBtnReset);
    pButtons->addWidget(m_pBtnOK);
    pLayout->addWidget(pRestore);
    // All 19 rows fit without scrolling at the usual sizes.
    pContents->adjustSize();
    pScroll->setMinimumHeight(qMin(pContents->sizeHint().height(), 560));
    pScroll->setMinimumWidth(pContents->sizeHint().width());
}

void DlgOptionHotKey::setOccupiedMark(int index, bool occupied)
{
    if (QLabel *pStatus = m_mapStatus.value(index))
        pStatus->setText(occupied ? tr("Occupied") : QString());
}

void DlgOptionHotKey::onEditTextChanged(const QString &)
{
    onTestRegHotKey();
}

void DlgOptionHotKey::onTestRegHotKey()
{
    CustomLineEdit *pField = qobject_cast<CustomLineEdit *>(sender());
    // An unknown sender gives action 0, which has no field in this dialog, so the check ends at
    // the null test below.
    const int index = m_mapFields.key(pField, 0);
    pField = m_mapFields.value(index);
    if (!pField)
        return;
    const QString strText = pField->text();
    // The text is compared with the portable text of every action but the field's own. Empty text
    // is skipped, since several actions may be without a key. With the default keys, giving Undo
    // (Alt+Z) the text Alt+E matches action 17, and Undo gets Alt+Z back.
    for (int i = 0; i < m_lstKeys.size(); ++i) {
        if (strText.isEmpty() || i == index || strText != m_lstKeys.at(i).toString(QKeySequence::PortableText))
            continue;
        // Blocked, so that putting the old text back does not start a second check. This comes
        // before the box opens, because the box takes the focus and the field may be checked
        // again: by then it shows its own key.
        pField->blockSignals(true);
        pField->setText(m_lstKeys.at(index).toString(QKeySequence::PortableText));
        pField->blockSignals(false);
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()),
            tr("The hotkey is already in use, please change it."), QMessageBox::Ok, QMessageBox::NoButton,
            QMessageBox::Cancel, false);
        break;
    }
    const QKeySequence seq(pField->text(), QKeySequence::NativeText);
    setOccupiedMark(index, HotkeyManage::instance()->isOccupied(seq));
    // After a refusal this is the old key again. Updated at every accepted change, the list lets
    // the next check see keys that are not saved yet.
    m_lstKeys[index] = seq;
}

void DlgOptionHotKey::onRestor()
{
    for (const EditorRow &row : kRows) {
        if (row.action < 0)
            continue;
        // The list entry is set before the field, so a check raised by the new text finds the
        // row's own key in place. Actions without a row keep their keys, and nothing reaches
        // HotkeyManage until OK.
        m_lstKeys[row.action] = QKeySequence(QString(row.resetKey), QKeySequence::PortableText);
        const QString strKey = m_lstKeys.at(row.action).toString(QKeySequence::PortableText);
        setOccupiedMark(row.action, m_mapFields.value(row.action)->setHotkeyText(HotkeyRow::shownText(strKey, tr("No Hotkey"))));
    }
}

void DlgOptionHotKey::onSave()
{
    // Taking the focus away first lets a field still being edited finish its check, so that
    // m_lstKeys is final before it is copied.
    clearFieldFocus();
    HotkeyManage *pHotkeys = HotkeyManage::instance();
    for (int i = 0; i < m_lstKeys.size(); ++i)
        pHotkeys->setHotkey(m_lstKeys.at(i), i);
    accept();
}

void DlgOptionHotKey::clearFieldFocus()
{
    for (CustomLineEdit *pField : qAsConst(m_mapFields)) {
        pField->clearFocus();
        pField->update();
    }
}

void DlgOptionHotKey::mousePressEvent(QMouseEvent *event)
{
    clearFieldFocus();
    QWidget::mousePressEvent(event);
}

void DlgOptionHotKey::resizeEvent(QResizeEvent *event)
{
    YkDialogBase::resizeEvent(event);
    // A new size would shift the dialog's middle away from the anchor, so it is moved again.
    centreOnAnchor();
}
