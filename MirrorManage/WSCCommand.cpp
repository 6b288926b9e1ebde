/*
 * Completes the WebSocket client with a frame handler that ignores its payload.
 */
#include "MirrorManage/WSCCommand.h"

namespace DC {

WSCCommand::WSCCommand(const QString &strUrl, const QString &strToken)
    : WebSocketClient(strUrl, strToken)
{
}

void WSCCommand::onFrame(const QByteArray &)
{
}

} // namespace DC
