#pragma once

#include <QScrollArea>

// Scroll area that can bring one of its inner widgets to the top of its view.
class YkAutoMoveScrollArea : public QScrollArea
{
public:
    explicit YkAutoMoveScrollArea(QWidget *parent = nullptr);
    ~YkAutoMoveScrollArea() override;

    // child must lie inside the scrolled widget.
    void scrollToWidget(QWidget *child, int xmargin, int ymargin);

private:
    int childTop(QWidget *child) const;
};
