#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QStringList>

namespace Ui {
class PickClrDlg;
}
class QButtonGroup;
class QToolButton;

// Palette pop-up of the colour picker: a grid of colour buttons read from the
// palette file "Resource/clrsTab/clrsTab.json", plus a More button that opens
// the full colour dialog. Frameless and translucent, it paints its own skin
// background as a nine-part image and can be dragged.
class PickClrDlg : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QImage clrBg READ clrBg WRITE setClrBg)

public:
    explicit PickClrDlg(QWidget *parent = nullptr);
    ~PickClrDlg() override;

    void selectCurrentColor(const QColor &color);
    QColor currentColor() const { return m_clrCurrent; }
    QImage clrBg() const { return m_imgBg; }
    void setClrBg(const QImage &image);

    QList<QToolButton *> colorButtons() const;
    QToolButton *moreButton() const { return m_pBtnMore; }
    QPixmap backgroundPixmap() const { return m_pixBg; }

    static QString paletteFilePath();
    // Forgets the palette read so far, so the next pop-up reads the file again.
    static void resetPalette();
    static int paletteRows() { return s_nRows; }
    static int paletteColumns() { return s_nCols; }

signals:
    void sigSelColor(QColor clr);

public slots:
    void setColor();
    void setColor_Recent();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static void loadPalette();
    void buildPalette();
    void onMore();
    void rebuildBackground();

    Ui::PickClrDlg *ui;
    QColor m_clrCurrent;
    QToolButton *m_pLastClicked = nullptr;
    QToolButton *m_pBtnMore = nullptr;
    QButtonGroup *m_pGroup;
    QImage m_imgBg;
    QPixmap m_pixBg;
    bool m_bDragging = false;
    QPoint m_ptPressGlobal;
    QPoint m_ptPressWindow;

    static int s_nRows;
    static int s_nCols;
    static QList<QStringList> s_lstColors;
};
