#pragma once

#include <QFrame>

// Paints one picture file scaled to fit inside the frame, aspect ratio kept,
// centred between the side margins.
class ThumbFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int leftmargin READ leftmargin WRITE setLeftmargin)
    Q_PROPERTY(int rightmargin READ rightmargin WRITE setRightmargin)

public:
    explicit ThumbFrame(QWidget *parent = nullptr);
    ~ThumbFrame() override;

    int leftmargin() const { return m_nLeftMargin; }
    void setLeftmargin(int margin) { m_nLeftMargin = margin; }
    int rightmargin() const { return m_nRightMargin; }
    void setRightmargin(int margin) { m_nRightMargin = margin; }

    // The picture file; the owner assigns it, the next paint uses it.
    QString m_strImagePath;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
};
