#include "Framework/YkSettings.h"

#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QtTest>

// Values of each type the program stores, under keys spelled as the program
// spells them.
static QVariantMap sampleValues()
{
    return {
        {"ShowCursor", true},
        {"VideoFrameRate", 30},
        {"AudioVolume", 0.75},
        {"Path/SavefilesHistroy", QStringList{"a|b|1", "c|d|2"}},
        {"VidoeFormat", QString("mp4")},
        {"Main/RecordArea", QRect(10, 20, 640, 480)},
        {"FloatWindow/Pos", QPoint(-5, 300)},
        {"Temp/Blob", QByteArray("\x00\x01\xff", 3)},
        {"Segment/Huge", qlonglong(5000000000LL)},
    };
}

class TstYkSettings : public QObject
{
    Q_OBJECT
private slots:
    void readsBackEveryTypeInAnotherProcess();
    void keepsKeysExactlyAsSpelled();
    void answersTheDefaultWhenUnset();
};

void TstYkSettings::readsBackEveryTypeInAnotherProcess()
{
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), {"--write-samples"});
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitCode(), 0);

    const QVariantMap expected = sampleValues();
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const QVariant value = YkSettings::instance()->applicationParam(it.key());
        QCOMPARE(value.userType(), it.value().userType());
        QCOMPARE(value, it.value());
    }
}

void TstYkSettings::keepsKeysExactlyAsSpelled()
{
    YkSettings::instance()->setApplicationParam("VidoeFormat", 1);
    YkSettings::instance()->setApplicationParam("Path/SavefilesHistroy", QStringList());
    const QStringList keys = YkSettings::instance()->allKeys();
    QVERIFY(keys.contains("VidoeFormat"));
    QVERIFY(keys.contains("Path/SavefilesHistroy"));
    QFile store(YkSettings::storePath());
    QVERIFY(store.open(QIODevice::ReadOnly));
    const QByteArray text = store.readAll();
    QVERIFY(text.contains("\nVidoeFormat="));
    QVERIFY(text.contains("\nPath/SavefilesHistroy="));
}

void TstYkSettings::answersTheDefaultWhenUnset()
{
    QCOMPARE(YkSettings::instance()->applicationParam("Never/Written", 42).toInt(), 42);
    QVERIFY(!YkSettings::instance()->applicationParam("Never/Written").isValid());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains("--write-samples")) {
        const QVariantMap values = sampleValues();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            YkSettings::instance()->setApplicationParam(it.key(), it.value());
        return 0;
    }
    TstYkSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_YkSettings.moc"
