#pragma once

#include <QString>

// The phone agent's commands, the same over USB and Wi-Fi: compact JSON
// {"cmd": family, "request": {"subcmd": name, "type": value}} with the
// members in name order and every value a string.
namespace AgentCommand {

QString notification(const QString &strSubcmd, const QString &strType);
QString productName(const QString &strName);
QString protocolVersion(int nVersion);
QString audio(bool bMute);
QString permission();
QString resolution(int nWidth, int nHeight);
QString startMirror();
QString close();

} // namespace AgentCommand
