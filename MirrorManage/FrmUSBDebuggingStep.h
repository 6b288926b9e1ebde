#pragma once

#include <QFrame>

class QLabel;

// One step of the USB debugging guide: a picture (given by the skin by the
// frame's object name) above a tip with an icon.
class FrmUSBDebuggingStep : public QFrame
{
    Q_OBJECT
public:
    explicit FrmUSBDebuggingStep(QWidget *parent = nullptr);
    void setTip(const QString &strTip);
    QString tip() const;

private:
    QLabel *m_pLblTip;
};
