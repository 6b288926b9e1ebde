#pragma once

#include <QDialog>
#include <QRect>

// What the phone needs, in a popup under the link that opened it: from the
// USB pages, USB debugging and the cable (no app is needed); from the Wi-Fi
// page, wireless debugging and its two ways of pairing, and what the phone
// agent's tab needs.
class DlgAndroidInstallHelp : public QDialog
{
    Q_OBJECT
public:
    enum Way { ForUsb, ForWifi };

    explicit DlgAndroidInstallHelp(QWidget *parent = nullptr, Way way = ForUsb);

    // Where the popup goes from its position (x, y, global), its size, the
    // display zoom and the geometry (global) of the monitor holding it.
    static QPoint placeFor(QPoint pos, QSize size, double dZoom, const QRect &display);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    void addLine(const char *szFrame, const char *szLabel, const QString &strText);
};
