#pragma once

#include <QColor>
#include <QSlider>

// Slider (volume or delay) that paints the live sound level as a bar along its
// groove, scaled by its own position, and shows its value as a tool tip.
class VolumeMeasureSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(QColor measureColor READ measureColor WRITE setMeasureColor)
    Q_PROPERTY(QString measureMargin READ measureMargin WRITE setMeasureMargin)
    Q_PROPERTY(float xRadius READ xRadius WRITE setXRadius)
    Q_PROPERTY(float yRadius READ yRadius WRITE setYRadius)

public:
    explicit VolumeMeasureSlider(QWidget *parent = nullptr);

    QColor measureColor() const { return m_clrMeasure; }
    void setMeasureColor(const QColor &color) { m_clrMeasure = color; }
    // "top,right,bottom,left" insets of the bar inside the groove.
    QString measureMargin() const;
    void setMeasureMargin(const QString &text);
    float xRadius() const { return m_fXRadius; }
    void setXRadius(float radius) { m_fXRadius = radius; }
    float yRadius() const { return m_fYRadius; }
    void setYRadius(float radius) { m_fYRadius = radius; }

    void setValueWithTip(int value);
    void setWheelDisabled(bool disabled) { m_bWheelDisabled = disabled; }
    float level() const { return m_fLevel; }

public slots:
    void setVolumeMeasure(float f);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void drawLevelBar(QPainter &painter, const QRect &groove, const QRect &handle);

    QColor m_clrMeasure;
    int m_nMarginTop = 0;
    int m_nMarginRight = -1;
    int m_nMarginBottom = -1;
    int m_nMarginLeft = 0;
    float m_fXRadius = 2.0f;
    float m_fYRadius = 2.0f;
    float m_fLevel = 0.0f;
    bool m_bWheelDisabled = false;
};
