#pragma once

#include "MirrorManage/WebSocketClient.h"

namespace DC {

// The control link's client: the agent's frames after its accept carry
// nothing the computer acts on, so they are read and left.
class WSCCommand : public WebSocketClient
{
    Q_OBJECT
public:
    WSCCommand(const QString &strUrl, const QString &strToken);

protected:
    void onFrame(const QByteArray &payload) override;
};

} // namespace DC
