#pragma once

#include <QList>

class QComboBox;
struct OptionItem;

// A Preferences list whose items carry the values the settings store.
class OptionCombo
{
public:
    // Clears the list and fills it with the items (signals as they are).
    static void fill(QComboBox *pCombo, const QList<OptionItem> &lstItems);
    // Selects the item carrying the value, else the fallback index; returns
    // whether the value was found.
    static bool select(QComboBox *pCombo, int nValue, int nFallbackIndex = 0);
    // The selected item's value; 0 when nothing is selected.
    static int value(const QComboBox *pCombo);
    // The value of the item at an index; 0 outside the list.
    static int valueAt(const QComboBox *pCombo, int nIndex);
};
