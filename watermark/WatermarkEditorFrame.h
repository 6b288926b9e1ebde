#pragma once

#include "watermark/WaterMarkInfo.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPointF>
#include <QRect>

// The canvas on which a watermark is shown over a picture of the recorded
// area and, unless read-only, moved and resized with the mouse. Every move
// or resize rewrites the caller's record (margins and item size), so the
// recording places the watermark where the user left it.
class WatermarkEditorFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QImage imgBtnOKThumb READ imgBtnOKThumb WRITE setImgBtnOKThumb)
    Q_PROPERTY(QImage imgBtnOKHoveThumb READ imgBtnOKHoveThumb WRITE setImgBtnOKHoveThumb)
    Q_PROPERTY(QColor btnOKColor READ btnOKColor WRITE setBtnOKColor)
    Q_PROPERTY(int btnOKFontSize READ btnOKFontSize WRITE setBtnOKFontSize)
    Q_PROPERTY(QColor colorHoveState READ colorHoveState WRITE setColorHoveState)
    Q_PROPERTY(QColor colorPressState READ colorPressState WRITE setColorPressState)
    Q_PROPERTY(QImage imgBackGround READ imgBackGround WRITE setImgBackGround)
public:
    // Drag zones: bit sets of left 1, top 2, right 4, bottom 8; 15 moves.
    enum Zone { ZoneNone = 0, ZoneMove = 15 };

    explicit WatermarkEditorFrame(QWidget *parent = nullptr);

    void setItemImage(const QImage &image, WaterMarkInfo *pInfo);
    void loadItemImage(const QString &strPath, WaterMarkInfo *pInfo);
    // The shown item after opacity or shadow; source and record unchanged.
    void replaceItemImage(const QImage &image);
    const QImage &getItemImage() const { return m_imgItem; }
    const QImage &getSrcImage() const { return m_imgSrc; }
    // The picture of the recorded area; fixes the canvas size. The file is
    // removed once read.
    void loadBackground(const QString &strPath);
    void setReadOnly();
    bool isReadOnly() const { return m_bReadOnly; }
    void setShowOKButton(bool bShow);

    QRect areaRect() const { return m_rcArea; }
    QRect itemRect() const { return m_rcItem; }
    QRect okButtonRect() const;
    int hitTest(const QPoint &pt) const;

    QImage imgBtnOKThumb() const { return m_imgOK; }
    void setImgBtnOKThumb(const QImage &img) { m_imgOK = img; }
    QImage imgBtnOKHoveThumb() const { return m_imgOKHover; }
    void setImgBtnOKHoveThumb(const QImage &img) { m_imgOKHover = img; }
    QColor btnOKColor() const { return m_clrOK; }
    void setBtnOKColor(const QColor &clr) { m_clrOK = clr; }
    int btnOKFontSize() const { return m_nOKFontSize; }
    void setBtnOKFontSize(int n) { m_nOKFontSize = n; }
    QColor colorHoveState() const { return m_clrHover; }
    void setColorHoveState(const QColor &clr) { m_clrHover = clr; }
    QColor colorPressState() const { return m_clrPress; }
    void setColorPressState(const QColor &clr) { m_clrPress = clr; }
    QImage imgBackGround() const { return m_imgBackStyle; }
    void setImgBackGround(const QImage &img) { m_imgBackStyle = img; }

signals:
    void sgAcceptDlg();
    void itemSizeLoaded(bool bPic, int w, int h);

public slots:
    void onCalculationRect();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void calcArea();
    void reportItemSize(const QSize &imageSize);
    void drawItem(QPainter &painter);
    void drawSelectFrame(QPainter &painter, const QRect &rc, const QColor &clr);
    void drawOKButton(QPainter &painter);
    void setZoneCursor(int nZone);
    bool onItemBand(const QPoint &pt) const;
    void dragItem(int nZone, const QPointF &pos);
    QRect dragEdge(int nZone, const QPointF &pos) const;
    QRect dragCorner(int nZone, const QPointF &pos) const;
    QRect dragMove(const QPointF &pos) const;
    void setItemRect(const QRect &rc);

    QRect m_rcArea;
    QRect m_rcItem;
    QRect m_rcPress;
    QImage m_imgBack;
    QImage m_imgItem;
    QImage m_imgSrc;
    int m_nZone = ZoneNone;
    int m_nState = 0; // 0 idle, 1 over the item, 2 pressed, 3 released, 4 dragging
    QPointF m_ptPress;
    bool m_bSelected = false;
    bool m_bOverOK = false;
    bool m_bShowOK = false;
    bool m_bReadOnly = false;
    WaterMarkInfo *m_pInfo = nullptr;

    QImage m_imgOK;
    QImage m_imgOKHover;
    QColor m_clrOK = QColor("#ffffff");
    int m_nOKFontSize = 12;
    QColor m_clrHover = QColor("#ffff00");
    QColor m_clrPress = QColor("#ff6a48");
    QImage m_imgBackStyle;
};
