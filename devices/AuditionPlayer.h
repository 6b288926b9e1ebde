#pragma once

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QObject>

// One playback of a recorded test file through the engine's player. The
// engine's reports arrive on its own thread and leave here as signals, which
// the owner connects queued.
class AuditionPlayer : public QObject, public CVLCPlayerCallback
{
    Q_OBJECT
public:
    explicit AuditionPlayer(QObject *parent = nullptr);
    // Releases the engine's player first, so no report comes after.
    ~AuditionPlayer() override;

    // False when the engine gave no player.
    bool open(ScWindow window, const QString &strPath);
    void play();

    void OnFileOpen(ScHResult hr) override;
    void OnPlayerCompleted() override;
    void OnPlayerError(ScHResult hr) override;
    void OnReserved3() override;

signals:
    void fileOpen(int hr);
    void playerCompleted();
    void playerError(int hr);

private:
    EngineObjectPtr<CMediaPlayer> m_pPlayer;
};
