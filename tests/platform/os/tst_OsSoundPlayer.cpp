// The click-sound player on the test sound server: a sound is heard on the
// default output without play() waiting for it, and files that are no
// playable WAV (truncated, crafted, huge, devices) are refused at once.

#include "os/SoundPlayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Other tests may play their tones on the same server at the same time: this
// one listens for its own pitch.
const double kToneHz = 1760;

// A WAV of 16-bit mono samples: a tone of the given length.
QByteArray wav(int rate, int channels, int bits, int format, double seconds, quint32 dataSizeOverride = 0)
{
    QByteArray samples;
    const int n = int(rate * seconds);
    for (int i = 0; i < n; ++i) {
        const qint16 v = qint16(12000 * std::sin(2 * M_PI * kToneHz * i / rate));
        for (int c = 0; c < channels; ++c)
            samples.append(reinterpret_cast<const char *>(&v), 2);
    }
    auto le32 = [](quint32 v) { v = qToLittleEndian(v); return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { v = qToLittleEndian(v); return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    QByteArray fmt = le16(quint16(format)) + le16(quint16(channels)) + le32(quint32(rate))
        + le32(quint32(rate * channels * bits / 8)) + le16(quint16(channels * bits / 8)) + le16(quint16(bits));
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "data"
        + le32(dataSizeOverride ? dataSizeOverride : quint32(samples.size())) + samples;
    return "RIFF" + le32(quint32(body.size())) + body;
}

// Strength (0..about 0.5 of full scale) of the tone in what the default
// output plays within ms.
double toneOnOutput(int ms)
{
    const pa_sample_spec format{PA_SAMPLE_S16LE, 48000, 1};
    int nError = 0;
    pa_simple *in = pa_simple_new(nullptr, "sound player test", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "listen",
        &format, nullptr, nullptr, &nError);
    if (!in)
        return -1;
    std::vector<qint16> samples(size_t(48 * ms));
    pa_simple_read(in, samples.data(), samples.size() * 2, &nError);
    pa_simple_free(in);
    // The strongest 100 ms stretch, by a Goertzel filter at the tone.
    const double coeff = 2 * std::cos(2 * M_PI * kToneHz / 48000);
    double best = 0;
    for (size_t start = 0; start + 4800 <= samples.size(); start += 2400) {
        double s1 = 0, s2 = 0;
        for (size_t i = start; i < start + 4800; ++i) {
            const double s0 = samples[i] / 32768.0 + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        best = std::max(best, std::sqrt(s1 * s1 + s2 * s2 - coeff * s1 * s2) / 4800);
    }
    return best;
}

} // namespace

class tst_OsSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void soundIsHeardWithoutWaiting();
    void unplayableFilesAreRefused_data();
    void unplayableFilesAreRefused();

private:
    QString write(const QString &name, const QByteArray &data)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return file.fileName();
    }
    QTemporaryDir m_dir;
};

void tst_OsSoundPlayer::soundIsHeardWithoutWaiting()
{
    QVERIFY2(toneOnOutput(300) < 0.01, "the tone plays before");
    const QString file = write("tone.wav", wav(44100, 1, 16, 1, 1.5));
    std::atomic<double> heard{-1};
    std::thread listener([&heard] { heard = toneOnOutput(1200); });
    QTest::qWait(150);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(SoundPlayer::instance()->play(file));
    QVERIFY2(clock.elapsed() < 300, "play() waited for the sound");
    listener.join();
    QVERIFY2(heard > 0.05, qPrintable(QString::number(heard)));
}

void tst_OsSoundPlayer::unplayableFilesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = wav(44100, 1, 16, 1, 0.05);
    QTest::newRow("empty") << "empty.wav" << QByteArray();
    QTest::newRow("cut in the header") << "cut.wav" << good.left(20);
    QTest::newRow("no RIFF") << "text.wav" << QByteArray("just some text, not a sound at all");
    QTest::newRow("no channels") << "nochannels.wav" << wav(44100, 0, 16, 1, 0.05);
    QTest::newRow("odd sample size") << "bits.wav" << wav(44100, 1, 12, 1, 0.05);
    QTest::newRow("compressed format") << "adpcm.wav" << wav(44100, 1, 16, 2, 0.05);
    QTest::newRow("absurd rate") << "rate.wav" << wav(7, 1, 16, 1, 0.05);
    QTest::newRow("fmt chunk claims 4 GB") << "huge.wav" << good.left(16) + QByteArray("\xff\xff\xff\xff", 4);
    QTest::newRow("larger than any click") << "big.wav" << wav(48000, 2, 16, 1, 50);
}

void tst_OsSoundPlayer::unplayableFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!SoundPlayer::instance()->play(write(name, data)));
    QVERIFY(!SoundPlayer::instance()->play("/dev/zero"));
    QVERIFY(!SoundPlayer::instance()->play(m_dir.path()));
    QVERIFY(!SoundPlayer::instance()->play(m_dir.filePath("missing.wav")));
    QVERIFY(clock.elapsed() < 2000);
    // A data chunk that claims more than the file holds plays what is there.
    QVERIFY(SoundPlayer::instance()->play(write("short.wav", wav(44100, 1, 16, 1, 0.05, 0x7fffffff))));
}

QTEST_GUILESS_MAIN(tst_OsSoundPlayer)
#include "tst_OsSoundPlayer.moc"
