#pragma once

#include <QLabel>

// Label that paints the current frame of its movie itself, replacing what is
// under it (alpha included), stretched when the label scales its contents.
class LabelForGif : public QLabel
{
    Q_OBJECT
public:
    explicit LabelForGif(QWidget *parent = nullptr);
    ~LabelForGif() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
