#pragma once

#include <QFrame>
#include <QString>

class LabelForGif;
class QMovie;

// An image-only button with a round hit area: a still icon that turns into
// an animation while the pointer is inside a circle around the centre, and
// clicked when the mouse button is released while the animation shows. The
// two images and the radius are properties a skin can set.
class GwButtonGifBg : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString gifBg READ gifBg WRITE setGifBg)
    Q_PROPERTY(QString normalIcon READ normalIcon WRITE setNormalIcon)
    Q_PROPERTY(int radius READ radius WRITE setRadius)
public:
    explicit GwButtonGifBg(QWidget *parent = nullptr);
    ~GwButtonGifBg() override;

    QString gifBg() const { return m_strGifBg; }
    void setGifBg(const QString &strPath);
    QString normalIcon() const { return m_strNormalIcon; }
    void setNormalIcon(const QString &strPath);
    int radius() const { return m_nRadius; }
    void setRadius(int nRadius);

    bool isPlaying() const { return m_bPlaying; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeLabel();
    void showStill();
    void followPointer(const QPoint &pos);

    QString m_strGifBg;
    LabelForGif *m_pLabel = nullptr;
    QMovie *m_pMovie = nullptr;
    QString m_strNormalIcon;
    bool m_bPlaying = false;
    int m_nRadius = 0;
};
