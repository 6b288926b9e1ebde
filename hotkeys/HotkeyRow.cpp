#include "hotkeys/HotkeyRow.h"

#include "hotkeys/CustomLineEdit.h"

#include <QGridLayout>
#include <QLabel>

HotkeyRow HotkeyRow::add(QGridLayout *pGrid, int nRow, const QString &strCaptionName, const QString &strCaption,
    const QString &strFieldName, const QString &strStatusName)
{
    QWidget *pParent = pGrid->parentWidget();
    HotkeyRow row;
    row.pCaption = new QLabel(strCaption, pParent);
    row.pCaption->setObjectName(strCaptionName);
    row.pCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.pField = new CustomLineEdit(pParent);
    row.pField->setObjectName(strFieldName);
    row.pStatus = new QLabel(QStringLiteral("Normal"), pParent);
    row.pStatus->setObjectName(strStatusName);
    pGrid->addWidget(row.pCaption, nRow, 0);
    pGrid->addWidget(row.pField, nRow, 1);
    pGrid->addWidget(row.pStatus, nRow, 2);
    return row;
}

QString HotkeyRow::shownText(const QString &strPortable, const QString &strNoKey)
{
    return strPortable.isEmpty() ? strNoKey : strPortable;
}
