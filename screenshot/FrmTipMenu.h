#pragma once

#include <QFrame>

class QLabel;

// The body of a tip pop-up: a word-wrapped text in a framed box, which a
// menu carries under the button that asked for it.
class FrmTipMenu : public QFrame
{
    Q_OBJECT
public:
    explicit FrmTipMenu(QWidget *parent = nullptr);
    void setText(const QString &strText);
    QString text() const;

private:
    QLabel *m_pLblText = nullptr;
};
