#pragma once

#include <QString>

class CustomLineEdit;
class QGridLayout;
class QLabel;
class QWidget;

// One row of a hotkey editor's grid: caption (right-aligned, column 0), key
// field (column 1) and status label (column 2) with the names the skin and
// the tests address.
struct HotkeyRow
{
    QLabel *pCaption = nullptr;
    CustomLineEdit *pField = nullptr;
    QLabel *pStatus = nullptr;

    static HotkeyRow add(QGridLayout *pGrid, int nRow, const QString &strCaptionName, const QString &strCaption,
        const QString &strFieldName, const QString &strStatusName);
    // The text a key field shows for a sequence's portable text: the text, or
    // noKey when it is empty.
    static QString shownText(const QString &strPortable, const QString &strNoKey);
};
