#pragma once

#include <QColor>
#include <QStringList>

// The row of preset colours: a list of colour names kept in the settings as
// one string joined with ",". The first few get buttons; a custom colour
// chosen by the user is put first and the last name dropped.
class PresetColors
{
public:
    // Red, white, black, blue, magenta, yellow, dark red and dark blue.
    static QStringList defaultNames();

    // Reads "PersetColors": empty gives the defaults; parts are kept as
    // they stand, empty ones too.
    void load();
    void setText(const QString &strText);
    QString text() const { return m_names.join(','); }
    void save() const;

    const QStringList &names() const { return m_names; }
    // How many buttons the row gets when it shows at most nLimit
    // (negative: no limit).
    int buttonCount(int nLimit) const;
    // The colour put first, the list keeping its length.
    void addRecent(const QColor &color);

private:
    QStringList m_names;
};
