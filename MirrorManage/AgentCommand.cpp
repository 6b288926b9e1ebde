/*
 * Builds the phone agent's commands as compact JSON text and returns them; sending is left to the
 * caller. The notifications share one path, from notification() to command(), which wraps the
 * request in its family and serialises it.
 */
#include "MirrorManage/AgentCommand.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString command(const QString &strFamily, const QJsonObject &request)
{
    // QJsonObject keeps its members sorted by name, as the agent expects.
    const QJsonObject outer{{QStringLiteral("cmd"), strFamily}, {QStringLiteral("request"), request}};
    return QString::fromUtf8(QJsonDocument(outer).toJson(QJsonDocument::Compact));
}

} // namespace

namespace AgentCommand {

// For example, "audio" and "mute" give
// {"cmd":"NOTIFICATION","request":{"subcmd":"audio","type":"mute"}}.
QString notification(const QString &strSubcmd, const QString &strType)
{
    return command(QStringLiteral("NOTIFICATION"),
        QJsonObject{{QStringLiteral("subcmd"), strSubcmd}, {QStringLiteral("type"), strType}});
}

QString productName(const QString &strName)
{
    return notification(QStringLiteral("ProductName"), strName);
}

QString protocolVersion(int nVersion)
{
    // Sent as text, since the agent takes every value as a string: 3 becomes "3".
    return notification(QStringLiteral("protocolVersion"), QString::number(nVersion));
}

QString audio(bool bMute)
{
    return notification(QStringLiteral("audio"), bMute ? QStringLiteral("mute") : QStringLiteral("noise"));
}

QString permission()
{
    return notification(QStringLiteral("permission"), QStringLiteral("audio"));
}

QString resolution(int nWidth, int nHeight)
{
    // Width comes first: 1080 and 1920 give "1080*1920". The numbers are not checked here.
    return notification(QStringLiteral("resolution"), QStringLiteral("%1*%2").arg(nWidth).arg(nHeight));
}

QString startMirror()
{
    return notification(QStringLiteral("start"), QStringLiteral("mirror"));
}

QString close()
{
    // Has no "type" member and another family, so it bypasses notification().
    return command(QStringLiteral("CONN"), QJsonObject{{QStringLiteral("subcmd"), QStringLiteral("close")}});
}

} // namespace AgentCommand
