#pragma once

#include <QFrame>
#include <QKeySequence>
#include <QList>
#include <QStringList>

class CustomLineEdit;
class QLabel;
class QToolButton;

// The page of the twelve main hotkeys (actions 0 to 11): a key field and an
// "Occupied" mark per row, duplicates within the page refused at once,
// "Restore Hotkeys", and a link to the panel hotkey editor. The Preferences
// dialog and the occupied-hotkey notice embed it; nothing reaches the hotkey
// manager before saveHotkeys().
class FrmHotkeyManger : public QFrame
{
    Q_OBJECT
public:
    explicit FrmHotkeyManger(QWidget *parent = nullptr);
    ~FrmHotkeyManger() override;

    bool isChanged() const;
    void restoreDefaultHotkeys();
    void saveHotkeys();
    void setOccupiedMark(int row, bool occupied);

public slots:
    void onTestRegHotKey();
    void onEditTextChanged(const QString &str);
    void onMouseModeTip();
    void onShowEditHotKeySetDlg();

signals:
    void showEditHotKeySetDlg();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fitTipToItsFont();
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void testRow(int row);

    QList<CustomLineEdit *> m_lstFields;
    QList<QLabel *> m_lstStatus;
    QLabel *m_pLblMore = nullptr;
    QLabel *m_pLblRestore = nullptr;
    QLabel *m_pLblTip = nullptr;
    QToolButton *m_pBtnMouseModeTip = nullptr;
    QStringList m_lstLoadedTexts;
    QList<QKeySequence> m_lstKeys;
};
