#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// Small level meter: three columns of twelve square cells lit from the bottom,
// showing the three most recent levels, newest on the left.
class VolumeMeasure : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor measureBackColor READ measureBackColor WRITE setMeasureBackColor)
    Q_PROPERTY(QColor measureForeColor READ measureForeColor WRITE setMeasureForeColor)
    Q_PROPERTY(int nInterval READ interval WRITE setInterval)

public:
    explicit VolumeMeasure(QWidget *parent = nullptr);

    QColor measureBackColor() const { return m_clrBack; }
    void setMeasureBackColor(const QColor &color) { m_clrBack = color; }
    QColor measureForeColor() const { return m_clrFore; }
    void setMeasureForeColor(const QColor &color) { m_clrFore = color; }
    int interval() const { return m_nInterval; }
    void setInterval(int interval) { m_nInterval = interval; }

public slots:
    // 0 is silence, 1 full scale. True when the meter shows something else.
    bool setVolumeMeasure(float f);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static int litCells(float fLevel);

    QColor m_clrBack;
    QColor m_clrFore;
    int m_nInterval = 2;
    QList<float> m_lstLevels; // newest first
};
