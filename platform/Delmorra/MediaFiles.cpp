// Playing, trimming and picturing media files. Not available yet. (The
// length of a file, scGetMediaFileInfo, is in Recorders.cpp.)

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineText.h"

using namespace delmorra;


EngineObjectPtr<CMediaPlayer> scCreatePlayer(ScWindow window, ScRect rect, CVLCPlayerCallback *callback,
    const char16_t path[kScMediaPathLen], bool flag, int mediaFormat)
{
    engineLog("scCreatePlayer \"%s\": not available", engineUtf8(path, kScMediaPathLen).c_str());
    return {};
}

EngineObjectPtr<CTrimTask> scCreateTrimTask(CTrimCallback *callback, const char16_t source[kScMediaPathLen],
    const char16_t output[kScMediaPathLen], int mediaFormat, int startSeconds, int endSeconds, bool flag,
    int origin, int reserved)
{
    engineLog("scCreateTrimTask \"%s\": not available", engineUtf8(source, kScMediaPathLen).c_str());
    return {};
}

int scCreateThumbnail(
    const char16_t media[kScFilePathLen], int mediaFormat, int option, const char16_t png[kScFilePathLen])
{
    return -1;
}
