/*
 * Decides whether a typed address and a choice of attachments are acceptable, without touching any
 * widget.
 */
#include "outreach/FeedbackRules.h"

#include <QFileInfo>

namespace FeedbackRules {

QString cleanEmail(const QString &strTyped)
{
    // simplified() turns tabs and line breaks into plain spaces, so removing the spaces afterwards
    // clears all white space.
    return strTyped.simplified().remove(QLatin1Char(' '));
}

bool isEmailValid(const QString &strEmail)
{
    // For "a@" the index is 1 and the last index is also 1, so it is refused; "a@b" passes.
    const int nAt = strEmail.indexOf(QLatin1Char('@'));
    return nAt > 0 && nAt < strEmail.size() - 1;
}

bool attachmentsFit(const QStringList &lstAttached, const QStringList &lstChosen)
{
    // The sum is 64-bit, and a file named in both lists counts twice.
    qint64 nTotal = 0;
    for (const QString &strPath : lstAttached + lstChosen)
        nTotal += QFileInfo(strPath).size();
    return nTotal <= kMaxAttachmentBytes;
}

} // namespace FeedbackRules
