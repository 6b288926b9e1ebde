#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPoint>

class CustomLineEdit;
class QLabel;
class QPushButton;

// The panel hotkey editor: the zoom key and the annotation keys (actions 12
// to 29 and 31), each with its key field and "Occupied" mark. A key another
// action has is refused; Reset puts the defaults back; OK hands all 33 keys
// to the hotkey manager. There is no cancel: closing otherwise stores nothing.
class DlgOptionHotKey : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgOptionHotKey(QWidget *parent);
    ~DlgOptionHotKey() override;

public slots:
    void onTestRegHotKey();
    void onEditTextChanged(const QString &str);
    void onRestor();
    void onSave();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void setOccupiedMark(int index, bool occupied);
    void clearFieldFocus();
    void centreOnAnchor();

    QMap<int, CustomLineEdit *> m_mapFields;
    QMap<int, QLabel *> m_mapStatus;
    QList<QKeySequence> m_lstKeys;
    QPoint m_ptAnchor;
    QPushButton *m_pBtnReset = nullptr;
    QPushButton *m_pBtnOK = nullptr;
};
