#pragma once

#include <QObject>
#include <QString>

// Colours of the splash screen's texts, taken from the current skin
// ("splashMessageColor" / "splashVersionColor" in its skin.json).
class YkLumvey : public QObject
{
    Q_OBJECT
public:
    explicit YkLumvey(QObject *parent = nullptr);

    QString MessageColor() const { return m_strMessageColor; }
    QString VersionColor() const { return m_strVersionColor; }

private:
    QString m_strMessageColor;
    QString m_strVersionColor;
};
