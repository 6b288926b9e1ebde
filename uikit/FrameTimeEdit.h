#pragma once

#include <QDateTimeEdit>

// Time field for positions in a video at 25 frames per second, shown as
// "HH:mm:ss.yy". The frame within the second lives in the year: year 2000 + f
// stands for frame f, and the two-digit year section shows it.
class FrameTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit FrameTimeEdit(QWidget *parent = nullptr);

    qint64 getFrames() const { return m_nFrames; }
    qint64 getTimeUs() const { return framesToUs(m_nFrames); }
    bool setFrames(const QDateTime &value, bool silently);

    static qint64 usToFrames(qint64 us);
    static qint64 framesToUs(qint64 frames);
    static QDateTime framesToDateTime(qint64 frames);
    static QDateTime usToDateTime(qint64 us);
    static qint64 dateTimeToFrames(const QDateTime &value);

    void stepBy(int steps) override;

signals:
    void timeFramesChanged();

protected:
    StepEnabled stepEnabled() const override;

private slots:
    void onDateTimeChanged(const QDateTime &value);

private:
    QTime maxFrameTime() const;
    QTime frameTime() const;
    bool isSteppable() const;
    int sectionUnitMs() const;
    void stepTime(int steps, int unitMs);
    void stepFrames(int steps);

    qint64 m_nFrames = 0;
};
