#pragma once

#include <QDialog>

// How to install the phone's app by hand when the installation over USB
// failed: from the store or from the product's page, each with a QR code
// picture from the skin. A popup under the link that opened it.
class DlgAndroidInstallHelp : public QDialog
{
    Q_OBJECT
public:
    explicit DlgAndroidInstallHelp(QWidget *parent = nullptr);

    // Where the popup goes from its position (x, y), its size, the display
    // zoom and the size of the display in use.
    static QPoint placeFor(QPoint pos, QSize size, double dZoom, QSize display);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;
};
