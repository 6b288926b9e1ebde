/*
 * A line edit whose text is set from key reports of HotkeyManage. Gaining focus turns hotkey
 * triggers off, puts the hook into edit mode and connects its onKeyDown signal; losing focus
 * undoes all three. Each reported key goes to onHookKeyDown(), which handles the special keys
 * itself and leaves digits, letters and function keys to captureMainKey().
 */
#include "hotkeys/CustomLineEdit.h"

#include "hotkeys/HotkeyManage.h"
#include "hotkeys/MapUtils.h"

#include <QKeySequence>
#include <QPainter>

CustomLineEdit::CustomLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_clrTip(Qt::lightGray)
    , m_nPenWidth(1)
    , m_fXRadius(0.5f)
    , m_fYRadius(5.0f)
{
    // No composition window may come between the keys and the capture.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

CustomLineEdit::~CustomLineEdit()
{
    // A connection still held means that no focus-out came, so triggers and hook mode are restored
    // here; otherwise hotkeys would stay off after the widget is gone.
    if (m_connKeyDown) {
        disconnect(m_connKeyDown);
        HotkeyManage::instance()->setTriggerEnabled(true);
        HotkeyManage::instance()->setHookEditMode(false);
    }
    MapUtils::instance();
    MapUtils::release();
}

void CustomLineEdit::setAllowEsc(bool allow)
{
    m_bAllowEsc = allow;
}

// The text is set in either case; true means that the combination is already occupied.
bool CustomLineEdit::setHotkeyText(const QString &text)
{
    setText(text);
    return HotkeyManage::instance()->isOccupied(QKeySequence(text, QKeySequence::NativeText));
}

void CustomLineEdit::onHookKeyDown(int ctrl, int alt, int shift, int win, int vk)
{
    // Digits, letters and F1 to F24, as Windows key codes.
    const bool mainKey = (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 112 && vk <= 135);
    if (mainKey) {
        captureMainKey(ctrl, alt, shift, vk);
        return;
    }
    switch (vk) {
    case 8: // Backspace
    case 32: // Space
    case 46: // Delete
        setText(tr("No Hotkey"));
        break;
    case 13: // Return
        emit editingFinished();
        break;
    case 27: // Esc
        if (m_bAllowEsc)
            setText(QStringLiteral("Esc"));
        break;
    default:
        break;
    }
}

void CustomLineEdit::captureMainKey(int ctrl, int alt, int shift, int vk)
{
    int code = vk; // digits and letters: the Windows code is the Qt key code
    bool modified = false;
    if (vk >= 112) {
        // Function keys are consecutive in both code sets: 116 gives F5. They count as modified,
        // so they may stand alone, while 65 (A) needs Shift, Ctrl or Alt and becomes, say, Ctrl+A.
        code = Qt::Key_F1 + (vk - 112);
        modified = true;
    }
    if (shift) {
        code |= Qt::ShiftModifier;
        modified = true;
    }
    if (ctrl) {
        code |= Qt::ControlModifier;
        modified = true;
    }
    if (alt) {
        code |= Qt::AltModifier;
        modified = true;
    }
    // The Windows key takes no part: a plain letter or digit would steal typing.
    if (!modified)
        return;
    setText(QKeySequence(code).toString(QKeySequence::NativeText));
}

void CustomLineEdit::focusInEvent(QFocusEvent *event)
{
    HotkeyManage *manager = HotkeyManage::instance();
    manager->setTriggerEnabled(false);
    manager->setHookEditMode(true);
    // A second focus-in without a focus-out between must not connect again, or each key would be
    // handled twice.
    if (!m_connKeyDown)
        m_connKeyDown = connect(manager, &HotkeyManage::onKeyDown, this, &CustomLineEdit::onHookKeyDown);
    QLineEdit::focusInEvent(event);
}

void CustomLineEdit::focusOutEvent(QFocusEvent *event)
{
    HotkeyManage *manager = HotkeyManage::instance();
    manager->setTriggerEnabled(true);
    manager->setHookEditMode(false);
    disconnect(m_connKeyDown);
    m_connKeyDown = QMetaObject::Connection();
    QLineEdit::focusOutEvent(event);
}

void CustomLineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
}

void CustomLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    update();
}

void CustomLineEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the focus frame lies on top.
    QLineEdit::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(m_clrSelect, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const int inset = m_nPenWidth / 2;
    const QRect frame = rect().adjusted(inset, inset, -inset, -inset);
    painter.drawRoundedRect(frame, m_fXRadius, m_fYRadius, Qt::AbsoluteSize);
}
