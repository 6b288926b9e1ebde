#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

// The pairing-code tab: the way for a phone without an app. Android 11 and later pair
// with the six-digit code their wireless debugging shows, then connect to
// the address it shows. What the user typed is checked before anything
// runs; a failure is said on the frame and the user tries again.
class FrmAdbWifiPair : public QFrame
{
    Q_OBJECT
public:
    explicit FrmAdbWifiPair(QWidget *pParent = nullptr);

    // The last attempt failed: why (a JdAdbWifi outcome); the button works again.
    void showOutcome(int nOutcome);
    // Ready for a new attempt, the fields kept.
    void reset();
    static QString outcomeText(int nOutcome);

signals:
    // Checked: both addresses "HOST:PORT", the code six digits or empty
    // (a phone paired before).
    void sgConnect(const QString &strPairAddress, const QString &strCode, const QString &strAddress);

private:
    void onConnect();
    QLineEdit *addEdit(const char *szName, const QString &strHint);

    QLineEdit *m_pEditPairAddress;
    QLineEdit *m_pEditCode;
    QLineEdit *m_pEditAddress;
    QToolButton *m_pBtnConnect;
    QLabel *m_pLabStatus;
};
