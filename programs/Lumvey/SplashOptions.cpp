/*
 * Decodes the command line once into a map, which the getters then read by option name.
 */
#include "SplashOptions.h"

SplashOptions SplashOptions::fromArguments(const QStringList &arguments)
{
    SplashOptions options;
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        const QString &name = arguments[i];
        // A word without a dash is passed over alone; a dashed name takes the word after it,
        // whatever that is.
        if (!name.startsWith('-'))
            continue;
        const QByteArray raw = QByteArray::fromBase64(arguments[i + 1].toLatin1());
        options.m_mapValues.insert(name, QString::fromUtf8(raw));
        ++i;
    }
    return options;
}

QStringList SplashOptions::messages() const
{
    QStringList list;
    for (const char *key : {"-m1", "-m2", "-m3", "-m4"}) {
        if (has(key))
            list << value(key);
    }
    return list;
}

double SplashOptions::pointSize() const
{
    bool ok = false;
    const double size = value("-fsize").toDouble(&ok);
    // A size of 3 or 80 gives 10, not the nearest bound.
    return (ok && size >= 4 && size <= 72) ? size : 10.0;
}
