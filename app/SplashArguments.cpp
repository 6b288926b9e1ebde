#include "app/SplashArguments.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Tessaryn_Main", text);
}

} // namespace

QStringList SplashArguments::build() const
{
    const QString message = "<font color = %1>%2</font>";
    const float fontSize = float(dZoom * 10 / dBaseZoom);
    QStringList list;
    list << "-l" << strLanguage;
    list << "-fsize" << QString::number(fontSize, 'g', 6);
    list << "-m1" << message.arg(strMessageColor, tr("Loading language..."));
    list << "-v"
         << QString("<b><font color = %1>%2 %3</font>").arg(strVersionColor, tr("Version:"), strVersion);
    list << "-m2" << message.arg(strMessageColor, tr("Framework initializing..."));
    list << "-m3" << message.arg(strMessageColor, tr("Loading skin..."));
    list << "-m4" << message.arg(strMessageColor, tr("Preparing main window..."));
    if (!strFontFamily.isEmpty())
        list << "-f" << strFontFamily;
    list << "-fdpi" << QString::number(dZoom, 'g', 6);
    for (int i = 1; i < list.size(); i += 2)
        list[i] = QString::fromLatin1(list[i].toUtf8().toBase64());
    return list;
}

QString SplashArguments::lastYear(const QString &foundToYear)
{
    const int dash = foundToYear.lastIndexOf('-');
    return dash < 0 ? foundToYear : foundToYear.mid(dash + 1);
}
