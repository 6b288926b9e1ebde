#pragma once

#include <QColor>
#include <QFrame>

namespace Ui {
class PicClrFrm;
}
class PickClrDlg;

// Colour swatch: shows the current colour; a click opens the palette pop-up
// beside it, and a colour chosen there becomes the swatch's colour.
class PicClrFrm : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int nAdjustX READ adjustX WRITE setAdjustX)

public:
    explicit PicClrFrm(QWidget *parent = nullptr);
    ~PicClrFrm() override;

    void setCurrentColor(const QColor &color);
    QColor currentColor() const { return m_clrCurrent; }
    void setAutoPlace(bool on) { m_bAutoPlace = on; }
    int adjustX() const { return m_nAdjustX; }
    void setAdjustX(int x) { m_nAdjustX = x; }
    PickClrDlg *popup() const { return m_pDlg; }
    // Moves the pop-up beside the swatch button whose own rectangle is rc.
    void placePopup(const QRect &rc);

signals:
    void sigSelColor(QColor clr);

private:
    void onSwatchClicked();
    void onPopupColor(const QColor &color);

    Ui::PicClrFrm *ui;
    QColor m_clrCurrent;
    PickClrDlg *m_pDlg;
    int m_nAdjustX = 0;
    bool m_bAutoPlace = false;
};
