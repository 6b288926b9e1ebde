/*
 * Plays one file through the engine, handing itself over as the callback object and passing the
 * reports on as signals. play() does nothing until open() has succeeded.
 */
#include "devices/AuditionPlayer.h"

#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"

#include <QFileInfo>

AuditionPlayer::AuditionPlayer(QObject *parent)
    : QObject(parent)
{
}

AuditionPlayer::~AuditionPlayer()
{
    if (m_pPlayer) {
        m_pPlayer->Pause();
        m_pPlayer.reset();
    }
}

bool AuditionPlayer::open(ScWindow window, const QString &strPath)
{
    const EngineString<kScMediaPathLen> path(strPath);
    // The engine gets the format from the file's extension alone, so a test file must keep its
    // suffix.
    const int nFormat = ParameterInfo::getFormatIdByExtension(QFileInfo(strPath).suffix());
    m_pPlayer = scCreatePlayer(window, ScRect{}, this, path.data(), false, nFormat);
    return bool(m_pPlayer);
}

void AuditionPlayer::play()
{
    if (m_pPlayer)
        m_pPlayer->Play();
}

void AuditionPlayer::OnFileOpen(ScHResult hr)
{
    emit fileOpen(hr);
}

void AuditionPlayer::OnPlayerCompleted()
{
    emit playerCompleted();
}

void AuditionPlayer::OnPlayerError(ScHResult hr)
{
    emit playerError(hr);
}

void AuditionPlayer::OnReserved3()
{
}
