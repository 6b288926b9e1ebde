#pragma once

#include <QString>
#include <QStringList>

// The feedback form's decisions, kept apart from its widgets.
namespace FeedbackRules {

// Attachments may total this many bytes (15 MiB), no more.
constexpr qint64 kMaxAttachmentBytes = 0xF00000;

// The typed address without any white space.
QString cleanEmail(const QString &strTyped);
// At least one character before the first "@" and at least one after it.
bool isEmailValid(const QString &strEmail);
// Whether files already attached plus the chosen ones stay within the
// limit (a file that is gone counts 0).
bool attachmentsFit(const QStringList &lstAttached, const QStringList &lstChosen);

} // namespace FeedbackRules
