#pragma once

#include <QFrame>

class QLabel;

// The wizard's page while the phone's agent is installed, or after its
// installation failed: "Retry" asks for the connection again; links open
// the manual install help and the privacy policy.
class FrmCGAndroidAppInstall : public QFrame
{
    Q_OBJECT
public:
    explicit FrmCGAndroidAppInstall(QWidget *parent = nullptr);
    void setInstallFailed(bool bFailed);

public slots:
    void onShowInstallHelp();
    void onRetryInstallClicked();

signals:
    void sgPrivacy();
    void sgShowInstallHelp(QLabel *pLabel);

private:
    QFrame *m_pRetryFrm;
    QLabel *m_pLabTitle;
    QLabel *m_pLabFailedTitle;
    QLabel *m_pLblTop;
    QLabel *m_pLabInstallHelp;
};
