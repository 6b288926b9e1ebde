/*
 * Fills combo boxes with texts that carry integer values as item data, and selects or reads items
 * by that value instead of by position.
 */
#include "preferences/OptionCombo.h"

#include "preferences/core/OptionRules.h"

#include <QComboBox>

void OptionCombo::fill(QComboBox *pCombo, const QList<OptionItem> &lstItems)
{
    pCombo->clear();
    for (const OptionItem &item : lstItems)
        pCombo->addItem(item.strText, item.nValue);
}

bool OptionCombo::select(QComboBox *pCombo, int nValue, int nFallbackIndex)
{
    const int nIndex = pCombo->findData(nValue);
    // findData returns -1 for an unknown value; then the fallback index is selected.
    pCombo->setCurrentIndex(nIndex >= 0 ? nIndex : nFallbackIndex);
    return nIndex >= 0;
}

int OptionCombo::value(const QComboBox *pCombo)
{
    return pCombo->currentData().toInt();
}

int OptionCombo::valueAt(const QComboBox *pCombo, int nIndex)
{
    return nIndex >= 0 && nIndex < pCombo->count() ? pCombo->itemData(nIndex).toInt() : 0;
}
