#pragma once

#include <QToolButton>

// A tool button whose text is drawn at its left edge (after the icon), so a
// long text elided by its owner lines up with the labels beside it.
class AlignToolbutton : public QToolButton
{
    Q_OBJECT
public:
    explicit AlignToolbutton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
