#pragma once

#include <QFrame>

class QButtonGroup;

// The three choices of what stays on top: nothing (0), the recording box and
// the main interface (1), the recording box only, minimised with the main
// interface (2).
class FrmTopMostMenu : public QFrame
{
    Q_OBJECT
public:
    explicit FrmTopMostMenu(QWidget *parent = nullptr);

    // Checks the choice that matches the "TopMost" value.
    void setTopMostType(int nType);
    int topMostType() const;

signals:
    void sigChangeTopMost(int nChoice);

protected:
    void changeEvent(QEvent *event) override;

private:
    QButtonGroup *m_pGroup;
};
