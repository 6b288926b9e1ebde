#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A microphone that delivers like a sound card, in short fragments: a tone
// played into a null sink of its own, whose monitor is remapped into an
// input. The server's own test source ("fake_mic") hands out two seconds at
// once, so a recording of a few seconds from it holds sound only where one
// of its blocks landed. Taken off the server again when the test ends.
class ToneMicrophone
{
public:
    static constexpr const char *kId = "audition_mic";
    ToneMicrophone()
    {
        load({"module-null-sink", "sink_name=audition_feed", "rate=48000", "channels=1"});
        load({"module-sine", "sink=audition_feed", "frequency=660"});
        load({"module-remap-source", "master=audition_feed.monitor", QString("source_name=") + kId});
    }
    ~ToneMicrophone()
    {
        for (int i = m_lstModules.size() - 1; i >= 0; --i)
            QProcess::execute("pactl", {"unload-module", m_lstModules.at(i)});
    }
    bool isLoaded() const { return m_lstModules.size() == 3; }

private:
    void load(const QStringList &lstArgs)
    {
        QProcess pactl;
        pactl.start("pactl", QStringList{"load-module"} + lstArgs);
        if (pactl.waitForFinished(10000) && pactl.exitCode() == 0)
            m_lstModules << QString::fromLatin1(pactl.readAllStandardOutput()).trimmed();
    }
    QStringList m_lstModules;
};
