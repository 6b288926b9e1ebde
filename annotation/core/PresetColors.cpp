/*
 * Holds an ordered list of colour names and converts it to and from one settings string. addRecent
 * changes only the list in memory, so save must follow for the new colour to be there after a
 * restart.
 */
#include "annotation/core/PresetColors.h"

#include "Framework/YkSettings.h"

namespace {
const char kKey[] = "PersetColors";
}

QStringList PresetColors::defaultNames()
{
    QStringList names;
    for (Qt::GlobalColor color :
        {Qt::red, Qt::white, Qt::black, Qt::blue, Qt::magenta, Qt::yellow, Qt::darkRed, Qt::darkBlue})
        names << QColor(color).name();
    return names;
}

void PresetColors::load()
{
    setText(YkSettings::instance()->applicationParam(kKey, QString()).toString());
}

void PresetColors::setText(const QString &strText)
{
    m_names = strText.isEmpty() ? defaultNames() : strText.split(',');
}

void PresetColors::save() const
{
    YkSettings::instance()->setApplicationParam(kKey, text());
}

int PresetColors::buttonCount(int nLimit) const
{
    return nLimit < 0 ? m_names.size() : qMin(m_names.size(), nLimit);
}

void PresetColors::addRecent(const QColor &color)
{
    if (m_names.isEmpty())
        return;
    // HexArgb keeps the alpha, as in #80ff0000. A colour already in the list is added a second
    // time.
    m_names.prepend(color.name(QColor::HexArgb));
    m_names.removeLast();
}
