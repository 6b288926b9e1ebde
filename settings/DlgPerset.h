#pragma once

#include <QDialog>

// The preset manager window. This is its frame only: the pages that list and
// edit the presets build on it.
class DlgPerset : public QDialog
{
    Q_OBJECT
public:
    explicit DlgPerset(QWidget *parent = nullptr);

    // Closes the custom capture-size window when one is open.
    void closeCustomSelect();
};
