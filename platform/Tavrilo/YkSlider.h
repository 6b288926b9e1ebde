#pragma once

#include <QSlider>

// A slider of the program's look: a click on the groove jumps the handle to
// the clicked value instead of stepping a page towards it.
class YkSlider : public QSlider
{
    Q_OBJECT
public:
    explicit YkSlider(QWidget *parent = nullptr);
    explicit YkSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
