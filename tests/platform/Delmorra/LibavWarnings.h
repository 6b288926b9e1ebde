#pragma once

// Collects what FFmpeg's libraries (and the encoders inside them) warn about
// while it lives, so that a test can require a quiet recording: a warning
// printed for every recording that is not a real fault hides the ones that
// are.

#include <QStringList>
#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

class LibavWarnings
{
public:
    LibavWarnings()
    {
        std::lock_guard<std::mutex> lock(mutex());
        list().clear();
        av_log_set_callback(&LibavWarnings::collect);
    }
    ~LibavWarnings() { av_log_set_callback(av_log_default_callback); }
    LibavWarnings(const LibavWarnings &) = delete;
    LibavWarnings &operator=(const LibavWarnings &) = delete;

    QStringList taken() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return list();
    }

private:
    static void collect(void *pClass, int nLevel, const char *szFormat, va_list args)
    {
        if (nLevel > AV_LOG_WARNING)
            return;
        char text[512];
        vsnprintf(text, sizeof text, szFormat, args);
        const AVClass *pAvClass = pClass ? *static_cast<AVClass **>(pClass) : nullptr;
        std::lock_guard<std::mutex> lock(mutex());
        list() << QString("%1: %2").arg(pAvClass ? pAvClass->item_name(pClass) : "?", QString(text).trimmed());
    }
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList &list()
    {
        static QStringList l;
        return l;
    }
};
