#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

class QLabel;
class QToolButton;

// The QR tab: a phone without an app (Android 11 and later) scans
// this code under Developer options > Wireless debugging > Pair device with
// QR code. Each code has a fresh name and password; the computer waits for
// the phone that scanned it, pairs and connects. A failure is said on the
// frame, which then offers a new code; an adb that cannot pair at all is
// said alone, with no code, no instruction to scan and no new code.
class FrmAdbWifiQr : public QFrame
{
    Q_OBJECT
public:
    explicit FrmAdbWifiQr(QWidget *pParent = nullptr);

    // Shows a new code and asks for the wait (sgStart).
    void start();
    // Withdraws a code still waiting (sgStop).
    void stop();
    // The wait failed: why (a JdAdbWifi outcome). Ignored when no code waits.
    void showOutcome(int nOutcome);
    bool isWaiting() const { return m_bWaiting; }
    // The code's text drawn as a QR picture; null when it does not fit.
    static QImage qrImage(const QString &strText);

signals:
    void sgStart(const QString &strName, const QString &strPassword);
    void sgStop();

private:
    QLabel *m_pLabCode;
    QLabel *m_pLabInfo;
    QLabel *m_pLabStatus;
    QToolButton *m_pBtnNew;
    bool m_bWaiting = false;
    bool m_bCannotPair = false;
};
