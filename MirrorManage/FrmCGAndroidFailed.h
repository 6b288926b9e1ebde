#pragma once

#include <QFrame>

// The wizard's page when the USB connection failed: common remedies with
// links to the file-transfer help, the Wi-Fi connection, the driver guide
// and more help, and "Retry now".
class FrmCGAndroidFailed : public QFrame
{
    Q_OBJECT
public:
    explicit FrmCGAndroidFailed(QWidget *parent = nullptr);

signals:
    void sgFileTransfer();
    void sgInstallDriver();
    void sgHelp();
    void sgSwitchAndroidWifi();

private:
    void onHelpLink(const QString &strLink);
};
