#pragma once

#include <QComboBox>

// A combo box that leaves the mouse wheel to its parent, so scrolling over a
// form never changes a choice by accident.
class NoWheelCombobox : public QComboBox
{
    Q_OBJECT
public:
    explicit NoWheelCombobox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
