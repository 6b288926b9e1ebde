#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>

class QLabel;
class QStackedWidget;

// The help popup beside a "Can not connect?" link of the wizard: the USB
// remedies for an Android phone on USB, the network remedies otherwise.
// Links act at once or close the popup and tell the wizard by a signal.
class DlgMirrorHelp : public QDialog
{
    Q_OBJECT
public:
    explicit DlgMirrorHelp(QWidget *parent = nullptr);

    // The point (global) the popup stands beside.
    void setShowPos(const QPoint &anchor);
    // Where the popup goes for an anchor, its size, the display zoom and
    // the geometry (global) of the monitor holding the anchor.
    static QPoint placeFor(QPoint anchor, QSize size, double dZoom, const QRect &display);
    // The geometry of the monitor holding a global point (the nearest one
    // when none does); 1280x720 at the origin without any.
    static QRect displayAt(const QPoint &point);

signals:
    void sgFileTransfer();
    void sgInstallDriver();
    void sgHelp();
    void sgSwitchAndroidWifi();
    void sgSwitchAndroidUSB();

public slots:
    void onRestartServer(const QString &strLink);
    void onFeedback(const QString &strLink);
    void onFirewallHelp(const QString &strLink);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    void buildWifiPage();
    void buildUsbPage();
    void setUpUsb();
    void setUpWifi(int nKind);
    QLabel *label(const char *szName) const;

    QStackedWidget *m_pStack = nullptr;
    QPoint m_anchor;
};
