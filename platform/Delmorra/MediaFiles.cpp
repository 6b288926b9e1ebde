// Playing, trimming and picturing media files. (The length of a file, scGetMediaFileInfo, is in
// Recorders.cpp.)

#include "engine/EngineApi.h"

#include "CallbackThread.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "SoundDevices.h"
#include "player/MediaPlayer.h"
#include "capture/FirstPicture.h"
#include "capture/MediaRecoder.h"
#include "capture/ThreadName.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <thread>

using namespace delmorra;

namespace {

// A quick trim on a thread of its own; its reports reach the program on the
// task's callback thread, the completion exactly once (also when the task
// is released before the copy ended: then as interrupted).
class TrimTask : public CTrimTask
{
public:
    TrimTask(CTrimCallback *pCallback, std::string strSource, std::string strOutput, std::int64_t nStartUs,
        std::int64_t nEndUs)
        : m_pCallback(pCallback)
    {
        m_worker = std::thread([this, strSource, strOutput, nStartUs, nEndUs] {
            capture::nameThisThread("trim");
            // Coded again with the source's own codecs: a copy of packets
            // could only start at a key picture.
            capture::MediaRecoder::Info info;
            const capture::MediaRecoder::Result result = capture::MediaRecoder::recode(
                {{strSource, nStartUs, nEndUs}}, strOutput, capture::MediaRecoder::Options(), m_bAbort,
                [this](int nPercent) { report([this, nPercent] { m_pCallback->OnProgress(nPercent); }); }, &info);
            const ScHResult hr = result == capture::MediaRecoder::Done ? 0
                : result == capture::MediaRecoder::Aborted             ? kHrAbort
                                                                       : ScHResult(0x80004005u);
            engineLog("trim \"%s\" -> \"%s\": 0x%x %s", strSource.c_str(), strOutput.c_str(), unsigned(hr),
                info.strError.c_str());
            report([this, hr] { m_pCallback->OnComplete(hr); });
        });
    }

    void Release() override
    {
        m_bAbort = true;
        if (m_worker.joinable())
            m_worker.join();
        m_callbacks.finish();
        delete this;
    }

private:
    void report(std::function<void()> call)
    {
        if (m_pCallback)
            m_callbacks.post(std::move(call));
    }

    CTrimCallback *m_pCallback;
    std::atomic<bool> m_bAbort{false};
    CallbackThread m_callbacks;
    std::thread m_worker;
};

} // namespace


EngineObjectPtr<CMediaPlayer> scCreatePlayer(ScWindow window, ScRect rect, CVLCPlayerCallback *callback,
    const char16_t path[kScMediaPathLen], bool flag, int mediaFormat)
{
    const std::string strPath = engineUtf8(path, kScMediaPathLen);
    if (strPath.empty()) {
        engineLog("scCreatePlayer: no file");
        return {};
    }
    // The sound goes to the output the program chose, else the default one.
    return EngineObjectPtr<CMediaPlayer>(
        new MediaPlayer(callback, strPath, SoundDevices::instance().selectedOutput(), window, rect));
}

EngineObjectPtr<CTrimTask> scCreateTrimTask(CTrimCallback *callback, const char16_t source[kScMediaPathLen],
    const char16_t output[kScMediaPathLen], int mediaFormat, std::int64_t startUs, std::int64_t endUs, bool flag,
    int origin, int reserved)
{
    const std::string strSource = engineUtf8(source, kScMediaPathLen);
    const std::string strOutput = engineUtf8(output, kScMediaPathLen);
    if (strSource.empty() || strOutput.empty() || startUs < 0 || endUs < 0 || (endUs > 0 && endUs <= startUs)) {
        engineLog("scCreateTrimTask \"%s\" %lld..%lld: refused", strSource.c_str(), (long long)startUs,
            (long long)endUs);
        return {};
    }
    return EngineObjectPtr<CTrimTask>(new TrimTask(callback, strSource, strOutput, startUs, endUs));
}

int scCreateThumbnail(
    const char16_t media[kScFilePathLen], int mediaFormat, int option, const char16_t png[kScFilePathLen])
{
    // Thumbnails are shown small: a picture of at most 480 x 270 is plenty.
    capture::FirstPicture::Picture picture;
    const std::string strMedia = engineUtf8(media, kScFilePathLen);
    const QString strPng = fromEngineString(png, kScFilePathLen);
    if (strPng.isEmpty() || !capture::FirstPicture::read(strMedia, 480, 270, &picture))
        return -1;
    const QImage image(picture.rgb.data(), picture.nWidth, picture.nHeight, picture.nWidth * 3, QImage::Format_RGB888);
    return image.save(strPng, "PNG") ? 0 : -1;
}
