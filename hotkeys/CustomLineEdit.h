#pragma once

#include <QColor>
#include <QLineEdit>

// One-line field in which the user records a hotkey. While it has the focus,
// hotkeys do not trigger and every key-down seen by the keyboard hook reaches
// onHookKeyDown, which turns it into a key text, "No Hotkey", "Esc", or nothing.
class CustomLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor tipColor READ tipColor WRITE setTipColor)
    Q_PROPERTY(QColor selectColor READ selectColor WRITE setSelectColor)
    Q_PROPERTY(int penWidth READ penWidth WRITE setPenWidth)
    Q_PROPERTY(float xRadius READ xRadius WRITE setXRadius)
    Q_PROPERTY(float yRadius READ yRadius WRITE setYRadius)

public:
    explicit CustomLineEdit(QWidget *parent = nullptr);
    ~CustomLineEdit() override;

    void setAllowEsc(bool allow);
    bool setHotkeyText(const QString &text);

    QColor tipColor() const { return m_clrTip; }
    void setTipColor(const QColor &color) { m_clrTip = color; }
    QColor selectColor() const { return m_clrSelect; }
    void setSelectColor(const QColor &color) { m_clrSelect = color; }
    int penWidth() const { return m_nPenWidth; }
    void setPenWidth(int width) { m_nPenWidth = width; }
    float xRadius() const { return m_fXRadius; }
    void setXRadius(float radius) { m_fXRadius = radius; }
    float yRadius() const { return m_fYRadius; }
    void setYRadius(float radius) { m_fYRadius = radius; }

    // Key handler, connected to HotkeyManage::onKeyDown while the field has focus.
    // ctrl, alt, shift and win are nonzero when that modifier is down; vk is a
    // Windows virtual-key code.
    void onHookKeyDown(int ctrl, int alt, int shift, int win, int vk);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void captureMainKey(int ctrl, int alt, int shift, int vk);

    QColor m_clrTip;
    QColor m_clrSelect;
    int m_nPenWidth;
    float m_fXRadius;
    float m_fYRadius;
    bool m_bAllowEsc = false;
    QMetaObject::Connection m_connKeyDown;
};
