/*
 * Picks the text for the current language from a list that runs parallel to the installed
 * languages, falling back to English.
 */
#include "outreach/RecommendItem.h"

#include "Framework/YkResourceMgr.h"

QString pickLocalized(const QStringList &lstTexts)
{
    const YkResourceMgr *pResources = YkResourceMgr::instance();
    return pickLocalized(lstTexts, pResources->installLanguages(), pResources->currentLanguage());
}

QString pickLocalized(const QStringList &lstTexts, const QStringList &lstLanguages, const QString &strCurrent)
{
    // An unknown language gives index -1, for which value() returns an empty string, as it does
    // for a list that is too short.
    const QString strText = lstTexts.value(lstLanguages.indexOf(strCurrent));
    if (!strText.isEmpty())
        return strText;
    return lstTexts.value(lstLanguages.indexOf("en"));
}
