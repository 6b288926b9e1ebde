// The feedback form on the test X server with the shipped skins, used
// through real input (xdotool): typing the address, the file picker, the
// size refusal, submit with the real feedback program posting to a local
// server, a hanging archiver, and a record that cannot be written.
#include "FeedbackFixture.h"
#include "outreach/LocalHttpServer.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "outreach/FeedBackDialog.h"
#include "support/PointerReaches.h"
#include "support/PostedEvents.h"
#include "support/WidgetLook.h"
#include "support/XdoDrag.h"
#include "uikit/CustomCombox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtConcurrent>
#include <QTest>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// Waiters set up by whenModal that have not yet answered their window. A
// waiter left at the end of a test would answer the next test's window and
// write into the finished test's variables: cleanup() fails the test instead.
int g_nWaiting = 0;

// Runs answer on the next modal window of the kind W, as soon as it is
// shown.
template <class W> void whenModal(std::function<void(W *)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    ++g_nWaiting;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        W *modal = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        --g_nWaiting;
        // A check that fails inside answer leaves the window open: it is
        // closed later, so the test fails instead of waiting for ever.
        QPointer<W> guard(modal);
        QTimer::singleShot(15000, [guard] {
            if (guard && guard->isVisible())
                guard->reject();
        });
        answer(modal);
    });
    timer->start();
}

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

bool clickOn(QWidget *pWidget, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = pWidget->rect().center();
    const QPoint global = pWidget->mapToGlobal(at);
    return xdo({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// The same from another thread: a test that measures the form's event loop
// must not stall it itself, not even to start xdotool.
void clickOnLater(QWidget *pWidget)
{
    const QPoint global = pWidget->mapToGlobal(pWidget->rect().center());
    const QStringList args{"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"};
    QtConcurrent::run([args] { QProcess::execute("xdotool", args); });
}

bool typeText(const QString &strText)
{
    return xdo({"type", "--delay", "4", strText});
}

// Types the files into the open file picker and confirms; the picker's
// start folder goes to startFolder.
void pickFiles(const QStringList &lstFiles, QString *pstrStartFolder = nullptr)
{
    whenModal<QFileDialog>([lstFiles, pstrStartFolder](QFileDialog *picker) {
        if (pstrStartFolder)
            *pstrStartFolder = picker->directory().absolutePath();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        auto *name = picker->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        QVERIFY(clickOn(name));
        QTRY_VERIFY(name->hasFocus());
        QStringList lstQuoted;
        for (const QString &strFile : lstFiles)
            lstQuoted << "\"" + strFile + "\"";
        QVERIFY(typeText(lstQuoted.join(' ')));
        QVERIFY(xdo({"key", "Return"}));
    });
}

void cancelPicker()
{
    whenModal<QFileDialog>([](QFileDialog *picker) {
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        auto *name = picker->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        QVERIFY(clickOn(name));
        QTRY_VERIFY(name->hasFocus());
        QVERIFY(xdo({"key", "Escape"}));
    });
}

// Reads the message box's text and presses its OK button.
void answerBox(QString *pstrText)
{
    whenModal<YkMessageBox>([pstrText](YkMessageBox *box) {
        for (QLabel *label : box->findChildren<QLabel *>())
            *pstrText += label->text();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(clickOn(box->button(QMessageBox::Ok)));
    });
}

// Reads the message box's text and answers it with Enter (a click would
// leave the pointer over a window that goes: the next window hears no
// motion until the next click).
void answerBoxByKey(QString *pstrText)
{
    whenModal<YkMessageBox>([pstrText](YkMessageBox *box) {
        QString strText;
        for (QLabel *label : box->findChildren<QLabel *>())
            strText += label->text();
        QPointer<YkMessageBox> guard(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTRY_VERIFY(box->isActiveWindow());
        QVERIFY(xdo({"key", "Return"}));
        QTRY_VERIFY(!guard || !guard->isVisible());
        *pstrText = strText;
    });
}

QList<QPair<QString, QString>> childrenOf(const QByteArray &baXml)
{
    QDomDocument doc;
    doc.setContent(baXml);
    QList<QPair<QString, QString>> children;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << qMakePair(e.tagName(), e.text());
    return children;
}

QStringList namesOf(const QList<QPair<QString, QString>> &children)
{
    QStringList lstNames;
    for (const auto &child : children)
        lstNames << child.first;
    return lstNames;
}

// The parts of a multipart/form-data body by name.
QMap<QByteArray, QByteArray> partsOf(const LocalHttpServer::Request &request)
{
    QMap<QByteArray, QByteArray> parts;
    const QByteArray boundary = "--" + request.baContentType.mid(request.baContentType.indexOf("boundary=") + 9);
    int nFrom = request.baBody.indexOf(boundary);
    while (nFrom >= 0) {
        const int nHeadEnd = request.baBody.indexOf("\r\n\r\n", nFrom);
        const int nNext = request.baBody.indexOf("\r\n" + boundary, nFrom + boundary.size());
        if (nHeadEnd < 0 || nNext < 0)
            break;
        const QByteArray head = request.baBody.mid(nFrom, nHeadEnd - nFrom);
        const int nName = head.indexOf("name=\"") + 6;
        parts.insert(head.mid(nName, head.indexOf('"', nName) - nName),
            request.baBody.mid(nHeadEnd + 4, nNext - nHeadEnd - 4));
        nFrom = nNext + 2;
    }
    return parts;
}

// The longest time the event loop went without running a 5 ms timer while
// it runs.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        m_since.start();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 nGap = m_clock.restart();
            m_lstGaps << qMakePair(m_since.elapsed(), nGap);
            if (nGap > m_nLongest) {
                m_nLongest = nGap;
                m_nLongestEnd = m_since.elapsed();
            }
        });
        m_timer.start(5);
    }
    qint64 longest() const { return m_nLongest; }
    // The longest stall that ended within [from, to] (ms from the start).
    qint64 longestEndingIn(qint64 nFrom, qint64 nTo) const
    {
        qint64 nLongest = 0;
        for (const auto &gap : m_lstGaps) {
            if (gap.first >= nFrom && gap.first <= nTo)
                nLongest = qMax(nLongest, gap.second);
        }
        return nLongest;
    }
    // When the longest stall ended, in ms from the meter's start.
    qint64 longestEnd() const { return m_nLongestEnd; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_since;
    qint64 m_nLongest = 0;
    qint64 m_nLongestEnd = 0;
    QList<QPair<qint64, qint64>> m_lstGaps; // end, length
};

} // namespace

class TstFeedBackDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void looksFinishedInEachSkin_data();
    void looksFinishedInEachSkin();
    void addressAsTyped();
    void attachmentsThroughThePicker();
    void submitSendsRecordAndArchive();
    void hangingArchiverLeavesTheFormAlive();
    void unwritableRecordKeepsTheForm();
    void withoutAddressTheRecordIsKept();
    void largeLogsBench();

private:
    void openForm();
    template <class T> T *child(const char *pszName) const
    {
        T *w = m_pForm->findChild<T *>(QLatin1String(pszName));
        if (!w)
            qWarning("no child %s", pszName);
        return w;
    }
    CustomCombox *attachments() const { return child<CustomCombox>("cmbAttachs"); }
    void fill(const QString &strEmail, const QString &strContent);
    void fillAndSubmit(const QString &strEmail, const QString &strContent);
    QString makeFile(const QString &strName, qint64 nSize);
    QString logs() const { return m_places.strLogFolder; }

    LocalHttpServer m_server;
    std::unique_ptr<QTemporaryDir> m_pDir;
    FeedbackPlaces m_places;
    FeedBackDialog *m_pForm = nullptr;
};

void TstFeedBackDialog::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setReply("/in", LocalHttpServer::fixed(200, "thanks"));
}

void TstFeedBackDialog::init()
{
    m_server.clearRequests();
    m_pDir = std::make_unique<QTemporaryDir>();
    m_places = makeFeedbackPlaces(m_pDir->path());
    qputenv("FAKE_FEEDBACK_REAL", FEEDBACK_PATH);
    FeedbackPlaces::set(m_places);
    const QString strProduct = m_pDir->path() + "/product.json";
    writeFile(strProduct,
        QString("{\"productName\": \"Tessaryn\", \"productVersion\": \"1.0.0\", \"brand\": \"Tessaryn\", "
                "\"productID\": \"1001\", \"GUID\": \"{1}\", \"extendParams\": {\"feedbackUrl\": \"%1\"}}")
            .arg(m_server.url("/in"))
            .toUtf8());
    QVERIFY(YkProductInfo::instance()->load(strProduct));
    YkSettings::instance()->removeApplicationParam("Recover/attachmentDir");
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
    QVERIFY(xdo({"mousemove", "960", "540"}));
}

void TstFeedBackDialog::cleanup()
{
    delete m_pForm;
    m_pForm = nullptr;
    QCOMPARE(g_nWaiting, 0);
}

void TstFeedBackDialog::openForm()
{
    delete m_pForm;
    m_pForm = new FeedBackDialog(nullptr);
    m_pForm->setModal(true);
    m_pForm->adjuestDlgSizeAndShow(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(m_pForm));
    m_pForm->setMouseTracking(true);
    QVERIFY(pointerReaches(m_pForm));
}

QString TstFeedBackDialog::makeFile(const QString &strName, qint64 nSize)
{
    const QString strPath = m_pDir->path() + "/" + strName;
    QFile file(strPath);
    file.open(QIODevice::WriteOnly);
    QByteArray baLine = QString("contents of %1\n").arg(strName).toUtf8();
    while (file.size() + baLine.size() <= nSize)
        file.write(baLine);
    file.write(QByteArray(int(nSize - file.size()), 'x'));
    return strPath;
}

void TstFeedBackDialog::fill(const QString &strEmail, const QString &strContent)
{
    QVERIFY(clickOn(child<QLineEdit>("leFeedbackEmail")));
    QVERIFY(typeText(strEmail));
    QVERIFY(clickOn(child<QTextEdit>("txtFeedbackContentsEdit")));
    QVERIFY(typeText(strContent));
    QTRY_COMPARE(child<QTextEdit>("txtFeedbackContentsEdit")->toPlainText(), strContent);
}

void TstFeedBackDialog::fillAndSubmit(const QString &strEmail, const QString &strContent)
{
    fill(strEmail, strContent);
    QVERIFY(clickOn(child<QPushButton>("btnSubmit")));
}

void TstFeedBackDialog::looksFinishedInEachSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TstFeedBackDialog::looksFinishedInEachSkin()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    openForm();
    QVERIFY(waitForPostedEvents());
    const QString strShots = qEnvironmentVariable("FEEDBACK_SHOT_DIR", m_pDir->path());
    m_pForm->grab().save(strShots + "/feedback_" + skin + ".png");
    QCOMPARE(m_pForm->windowTitle(), QString("Feedback"));
    QVERIFY(child<QCheckBox>("chkAttachLog")->isChecked());
    QVERIFY(child<QLabel>("lblLog")->isVisible());
    QVERIFY(!attachments()->isVisible());
    QCOMPARE(hiddenText(m_pForm), QString());
    QCOMPARE(clippedText(m_pForm), QString());
    // Both tips are on the screen (what the X server shows, not a grab of
    // the widgets) until the user goes into a field.
    for (const char *pszField : {"leFeedbackEmail", "txtFeedbackContentsEdit"}) {
        QWidget *pField = child<QWidget>(pszField);
        const QPoint at = pField->mapToGlobal(QPoint(0, 0));
        QTRY_VERIFY2(distinctColours(QGuiApplication::primaryScreen()
                                         ->grabWindow(0, at.x(), at.y(), pField->width(), pField->height())
                                         .toImage())
                > 4,
            pszField);
    }
    QVERIFY(clickOn(child<QCheckBox>("chkAttachLog"), QPoint(6, child<QCheckBox>("chkAttachLog")->height() / 2)));
    QTRY_VERIFY(!child<QLabel>("lblLog")->isVisible());
}

// White space vanishes as it is typed; an invalid address is named until
// the next edit.
void TstFeedBackDialog::addressAsTyped()
{
    openForm();
    auto *email = child<QLineEdit>("leFeedbackEmail");
    QVERIFY(clickOn(email));
    QVERIFY(typeText(" a b@c "));
    QTRY_COMPARE(email->text(), QString("ab@c"));
    email->clear();
    QVERIFY(typeText("ab@"));
    QTRY_COMPARE(email->text(), QString("ab@"));
    const QRect rcField = email->geometry();
    QVERIFY(clickOn(child<QPushButton>("btnSubmit")));
    QTRY_COMPARE(child<QLabel>("lblEmailError")->text(), QString("Invalid email address!"));
    QVERIFY(m_pForm->isVisible());
    // The message takes its own place: the field does not move or shrink.
    QVERIFY(waitForPostedEvents());
    QVERIFY2(email->geometry() == rcField, qPrintable(QString("%1,%2 %3x%4 -> %5,%6 %7x%8").arg(rcField.x()).arg(rcField.y()).arg(rcField.width()).arg(rcField.height()).arg(email->x()).arg(email->y()).arg(email->width()).arg(email->height())));
    QCOMPARE(clippedText(m_pForm), QString());
    QVERIFY(!QFileInfo::exists(logs() + "/feedback"));
    QVERIFY(clickOn(email));
    QVERIFY(typeText("c"));
    QTRY_COMPARE(email->text(), QString("ab@c"));
    QCOMPARE(child<QLabel>("lblEmailError")->text(), QString());
}

// A cancelled picker changes nothing; chosen files are listed and their
// folder is remembered; a choice over 15 MiB in all is refused whole.
void TstFeedBackDialog::attachmentsThroughThePicker()
{
    const qint64 nMax = 15 * 1024 * 1024;
    const QString strSmall = makeFile("small.txt", 10);
    const QString strBig = makeFile("big part.bin", nMax - 10);
    const QString strOneMore = makeFile("one more.txt", 1);
    openForm();
    auto *link = child<QLabel>("lblAddAttach");
    const QPoint linkPoint(8, link->height() / 2);

    cancelPicker();
    QVERIFY(clickOn(link, linkPoint));
    QVERIFY(waitPastTimers(300));
    QTRY_VERIFY(QApplication::activeModalWidget() == m_pForm);
    QVERIFY(!attachments()->isVisible());
    QVERIFY(!YkSettings::instance()->applicationParam("Recover/attachmentDir").isValid());

    pickFiles({strSmall, strBig});
    QVERIFY(clickOn(link, linkPoint));
    QTRY_COMPARE(attachments()->texts(), QStringList({"small.txt", "big part.bin"}));
    QVERIFY(attachments()->isVisible());
    QCOMPARE(YkSettings::instance()->applicationParam("Recover/attachmentDir").toString(), m_pDir->path());

    QString strStart;
    QString strBox;
    pickFiles({strOneMore}, &strStart);
    answerBox(&strBox);
    QVERIFY(clickOn(link, linkPoint));
    QTRY_VERIFY(strBox.contains("The maximal size of attachment is 15MB. Your file size is larger than 15 MB."));
    QCOMPARE(strStart, m_pDir->path());
    QTRY_VERIFY(QApplication::activeModalWidget() == m_pForm);
    QCOMPARE(attachments()->texts(), QStringList({"small.txt", "big part.bin"}));
}

// The whole road: the record in the feedback folder, the archive with the
// log copies and both attachments, the feedback program started with the
// record alone, and the server receiving both. The next submit writes the
// next record file.
void TstFeedBackDialog::submitSendsRecordAndArchive()
{
    const QString strFirst = makeFile("first.txt", 100);
    const QString strSecond = makeFile("second.log", 2000);
    openForm();
    pickFiles({strFirst, strSecond});
    QVERIFY(clickOn(child<QLabel>("lblAddAttach"), QPoint(8, child<QLabel>("lblAddAttach")->height() / 2)));
    QTRY_COMPARE(attachments()->count(), 2);
    QString strAnswer;
    answerBoxByKey(&strAnswer);
    fillAndSubmit("me@example.org", "It <broke> & then it worked");
    QTRY_VERIFY_WITH_TIMEOUT(!m_pForm->isVisible(), 30000);
    QCOMPARE(m_pForm->result(), int(QDialog::Accepted));
    // The user is told where it goes and where it is kept.
    QTRY_VERIFY_WITH_TIMEOUT(!strAnswer.isEmpty(), 10000);
    QVERIFY2(strAnswer.contains("is being sent to 127.0.0.1") && strAnswer.contains(logs() + "/feedback"),
        qPrintable(strAnswer));
    QTRY_VERIFY(!qobject_cast<YkMessageBox *>(QApplication::activeModalWidget()));

    const QString strRecord = logs() + "/feedback/fb.cnf";
    const QByteArray baRecord = readFile(strRecord);
    const auto children = childrenOf(baRecord);
    QCOMPARE(namesOf(children),
        QStringList({"brand_id", "product_id", "product_version", "product_name", "affiliate_id", "os", "type",
            "level", "email", "content", "log_file", "url"}));
    QCOMPARE(children[9].second, QString("It <broke> & then it worked"));
    QVERIFY(baRecord.contains(" <content>It &lt;broke> &amp; then it worked</content>\n"));
    QCOMPARE(children[10].second, m_places.strMainLog + ".7z");
    QStringList lstListed = archiveNames(m_places.strMainLog + ".7z");
    lstListed.sort();
    QCOMPARE(lstListed,
        QStringList({"Screencast0.log", "first.txt", "mg_log.log", "mytask.log", "second.log"}));

    const QString strProgramLog = m_pDir->path() + "/feedback.log";
    QTRY_COMPARE(fileLines(strProgramLog), QStringList({"count 1", "arg " + strRecord}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 20000);
    const QMap<QByteArray, QByteArray> parts = partsOf(m_server.requests()[0]);
    QCOMPARE(parts.value("record"), baRecord);
    QVERIFY(parts.value("archive") == readFile(m_places.strMainLog + ".7z"));

    openForm();
    QVERIFY(clickOn(child<QCheckBox>("chkAttachLog"), QPoint(6, child<QCheckBox>("chkAttachLog")->height() / 2)));
    QTRY_VERIFY(!child<QCheckBox>("chkAttachLog")->isChecked());
    const qint64 nRunsBefore = linesOf(m_pDir->path() + "/7z.log", "run").size();
    strAnswer.clear();
    answerBoxByKey(&strAnswer);
    fillAndSubmit("me@example.org", "again");
    QTRY_VERIFY_WITH_TIMEOUT(!m_pForm->isVisible(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!strAnswer.isEmpty(), 10000);
    QVERIFY(!namesOf(childrenOf(readFile(logs() + "/feedback/fb_1.cnf"))).contains("log_file"));
    QCOMPARE(linesOf(m_pDir->path() + "/7z.log", "run").size(), nRunsBefore);
}

// While the archiver works the form shows it is busy and keeps painting;
// at the time limit the archiver is stopped and the record goes without an
// archive.
void TstFeedBackDialog::hangingArchiverLeavesTheFormAlive()
{
    qputenv("FAKE_7Z_MODE", "hang");
    m_places.nArchiverLimitMs = 2500;
    FeedbackPlaces::set(m_places);
    openForm();
    fill("me@example.org", "slow");
    StallMeter meter;
    QString strAnswer;
    answerBoxByKey(&strAnswer);
    clickOnLater(child<QPushButton>("btnSubmit"));
    QTRY_VERIFY(!child<QWidget>("frmFeedbackContents")->isEnabled());
    QVERIFY(QApplication::overrideCursor());
    QVERIFY(m_pForm->isVisible());
    QVERIFY(xdo({"key", "Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_pForm->isVisible(), 20000);
    QCOMPARE(m_pForm->result(), int(QDialog::Accepted));
    QTRY_VERIFY_WITH_TIMEOUT(!strAnswer.isEmpty(), 10000);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!namesOf(childrenOf(readFile(logs() + "/feedback/fb.cnf"))).contains("log_file"));
    QCOMPARE(QDir(logs()).entryList({"*copy*"}, QDir::Files), QStringList());
    qInfo("longest stall while the archiver ran: %lld ms", meter.longest());
    QVERIFY(meter.longest() < 1500); // a form that waited would stand still for the whole 2.5 s
}

// A record that cannot be written is reported; the form stays open with
// what the user wrote.
void TstFeedBackDialog::unwritableRecordKeepsTheForm()
{
    QVERIFY(writeFile(logs() + "/feedback", "a file where the folder should be"));
    openForm();
    QVERIFY(clickOn(child<QCheckBox>("chkAttachLog"), QPoint(6, child<QCheckBox>("chkAttachLog")->height() / 2)));
    QTRY_VERIFY(!child<QCheckBox>("chkAttachLog")->isChecked());
    QString strBox;
    answerBox(&strBox);
    fillAndSubmit("me@example.org", "keep this");
    QTRY_VERIFY(strBox.contains("could not be saved"));
    QTRY_VERIFY(QApplication::activeModalWidget() == m_pForm);
    QVERIFY(m_pForm->isVisible());
    QCOMPARE(child<QTextEdit>("txtFeedbackContentsEdit")->toPlainText(), QString("keep this"));
    QCOMPARE(child<QLineEdit>("leFeedbackEmail")->text(), QString("me@example.org"));
    QTest::qWait(300);
    QVERIFY(!QFile::exists(m_pDir->path() + "/feedback.log"));
}

// A product without a feedback address sends nothing: the user is told the
// record was kept, and where.
void TstFeedBackDialog::withoutAddressTheRecordIsKept()
{
    const QString strProduct = m_pDir->path() + "/product.json";
    writeFile(strProduct,
        QByteArray("{\"productName\": \"Tessaryn\", \"productVersion\": \"1.0.0\", \"brand\": \"Tessaryn\", "
                   "\"productID\": \"1001\", \"GUID\": \"{1}\", \"extendParams\": {}}"));
    QVERIFY(YkProductInfo::instance()->load(strProduct));
    openForm();
    QString strAnswer;
    answerBoxByKey(&strAnswer);
    fillAndSubmit("me@example.org", "no address");
    QTRY_VERIFY_WITH_TIMEOUT(!m_pForm->isVisible(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!strAnswer.isEmpty(), 10000);
    QVERIFY2(strAnswer.contains("It was not sent") && strAnswer.contains("kept in " + logs() + "/feedback"),
        qPrintable(strAnswer));
    QVERIFY(QFileInfo::exists(logs() + "/feedback/fb.cnf"));
}

// Submit with 50 MB of logs: how long until the record is handed off, and
// the longest the form's event loop stood still. Run on demand
// (FEEDBACK_BENCH=1): the figures go to the test's output.
void TstFeedBackDialog::largeLogsBench()
{
    if (qEnvironmentVariableIsEmpty("FEEDBACK_BENCH"))
        QSKIP("set FEEDBACK_BENCH=1 to measure");
    const qint64 nEach = 5 * 1000 * 1000;
    for (int i = 0; i < 10; ++i) {
        QFile log(logs() + QString("/Screencast%1.log").arg(i));
        QVERIFY(log.open(QIODevice::WriteOnly));
        for (qint64 n = 0; n < nEach;) {
            const QByteArray line = QString("2026-12-15 10:%1:%2 [Engine] [1] frame %3 queued, %4 bytes\n")
                                        .arg(n % 60)
                                        .arg(n % 37)
                                        .arg(n)
                                        .arg((n * 7919) % 100003)
                                        .toUtf8();
            log.write(line);
            n += line.size();
        }
    }
    openForm();
    fill("me@example.org", "big logs");
    qint64 nIdle = 0;
    {
        // The same meter on the idle form: what the machine's load alone costs.
        StallMeter idle;
        QTest::qWait(3000);
        nIdle = idle.longest();
    }
    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    QString strAnswer;
    answerBoxByKey(&strAnswer);
    clickOnLater(child<QPushButton>("btnSubmit"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_pForm->isVisible(), 60000);
    const qint64 nHandOff = clock.elapsed();
    const bool bArchived = namesOf(childrenOf(readFile(logs() + "/feedback/fb.cnf"))).contains("log_file");
    qInfo("50 MB of logs: handed off %lld ms after the click (%s), longest stall %lld ms, ending %lld ms after "
          "the click (idle form: %lld ms); around the click %lld ms, around the hand-off %lld ms",
        nHandOff, bArchived ? "with the archive" : "archiver stopped at its limit, no archive", meter.longest(),
        meter.longestEnd(), nIdle, meter.longestEndingIn(0, 1000), meter.longestEndingIn(nHandOff - 1000, nHandOff + 50));
    QTRY_VERIFY_WITH_TIMEOUT(!strAnswer.isEmpty(), 10000);
}

QTEST_MAIN(TstFeedBackDialog)
#include "tst_FeedBackDialog.moc"
