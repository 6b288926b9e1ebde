/*
 * Checks how SplashOptions turns the splash's argument list, plain option names each followed by a
 * base64 value, into readable settings. Each test encodes its values with the helper below, passes
 * the list to fromArguments and compares what value, messages or pointSize returns. The tests
 * share no state and can run in any order.
 */
#include "SplashOptions.h"

#include <QTest>
#include <QObject>
#include <QString>
#include <QStringList>

namespace {
QString b64(const QString &text)
{
    // UTF-8 first, so that the non-latin row survives; the base64 result itself is plain ASCII.
    return QString::fromLatin1(text.toUtf8().toBase64());
}
} // namespace

class TestSplashOptions : public QObject
{
    Q_OBJECT
private slots:
    void valuesAreDecoded_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("language") << QStringList({"-l", b64("de")}) << "-l"
                                  << "de";
        QTest::newRow("rich text") << QStringList(
            {"-m1", b64("<font color = #fff>Loading language...</font>")})
                                   << "-m1"
                                   << "<font color = #fff>Loading language...</font>";
        QTest::newRow("non-latin") << QStringList({"-f", b64("文泉驿 微米黑")}) << "-f"
                                   << "文泉驿 微米黑";
        QTest::newRow("later option") << QStringList({"-l", b64("en"), "-fdpi", b64("1.25")}) << "-fdpi"
                                      << "1.25";
        // The expected null string equals an empty one in QCOMPARE, so either result passes.
        QTest::newRow("name without value") << QStringList({"-l"}) << "-l" << QString();
    }

    void valuesAreDecoded()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QCOMPARE(SplashOptions::fromArguments(arguments).value(option), expected);
    }

    void messagesKeepTheirOrder()
    {
        // The version stands between the first two messages to show that messages() leaves it out.
        const SplashOptions options = SplashOptions::fromArguments({"-m1", b64("one"), "-v", b64("ver"),
            "-m2", b64("two"), "-m3", b64("three"), "-m4", b64("four")});
        QCOMPARE(options.messages(), QStringList({"one", "two", "three", "four"}));
    }

    void pointSize_data()
    {
        QTest::addColumn<QString>("fsize");
        QTest::addColumn<double>("expected");
        QTest::newRow("base zoom") << "10" << 10.0;
        QTest::newRow("zoomed") << "12.5" << 12.5;
        QTest::newRow("garbage") << "x" << 10.0;
        // This one does parse as a number, yet falls back to 10 just like text that doesn't.
        QTest::newRow("absurd") << "1000" << 10.0;
    }

    void pointSize()
    {
        QFETCH(QString, fsize);
        QFETCH(double, expected);
        QCOMPARE(SplashOptions::fromArguments({"-fsize", b64(fsize)}).pointSize(), expected);
    }
};

QTEST_MAIN(TestSplashOptions)
#include "tst_SplashOptions.moc"
