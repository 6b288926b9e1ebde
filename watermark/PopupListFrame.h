#pragma once

#include <QSize>

class QDialog;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;
class QWidget;

// The frame the watermark and click-sound pop-ups share: a styled
// background around a borderless list, and rows that are widgets sized for
// the display zoom.
class PopupListFrame
{
public:
    // Lays pList into pDialog's background frame "frmBg"; the returned
    // layout takes whatever goes below the list.
    static QVBoxLayout *wrap(QDialog *pDialog, QListWidget *pList);
    // Adds pRow as a list row of the zoomed base size.
    static QListWidgetItem *addRow(QListWidget *pList, QWidget *pRow, const QSize &baseSize);
};
