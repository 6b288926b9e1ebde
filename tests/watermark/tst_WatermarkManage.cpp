// The watermark manager as a user meets it: shown on the test's X server
// with the shipped skin, clicked and typed at through xdotool, and judged by
// what it shows, what it leaves in the library and in the watermark folder,
// and what its opener is told.

#include "FakeEngine.h"
#include "HugePicture.h"
#include "UiScript.h"
#include "XdoWidget.h"
#include "watermark/DlgScreenEditWaterMark.h"
#include "watermark/DlgWatermarkManage.h"
#include "watermark/WMCustomListWidget.h"
#include "watermark/WaterMarkDataManage.h"
#include "watermark/WatermarkEditorFrame.h"
#include "watermark/WhaterMarkMenuListItem.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "devices/DeviceManager.h"
#include "screenshot/DlgSnapshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

#include <unistd.h>

namespace {

template <class T> T *shownTopLevel()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pFound = qobject_cast<T *>(pWidget); pFound && pFound->isVisible())
            return pFound;
    }
    return nullptr;
}

QString folder()
{
    return QFileInfo(WaterMarkDataManage::instance()->getWaterMarkDataFilePath(true)).absolutePath();
}

QStringList rowNames(WMCustomListWidget *pList)
{
    QStringList names;
    for (int i = 0; i < pList->count(); ++i)
        names << pList->rowAt(i)->getName();
    return names;
}

// The contrast ratio of two colours (relative luminance, sRGB): 1 to 21.
double contrastRatio(QRgb a, QRgb b)
{
    auto luminance = [](QRgb rgb) {
        auto channel = [](int n) {
            const double d = n / 255.0;
            return d <= 0.03928 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The strongest contrast a pixel of the picture has against its most
// frequent colour (what lies behind the text).
double strongestContrast(const QImage &image)
{
    QHash<QRgb, int> hashCount;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++hashCount[image.pixel(x, y) | 0xff000000];
    }
    QRgb background = 0;
    int nBest = -1;
    for (auto it = hashCount.cbegin(); it != hashCount.cend(); ++it) {
        if (it.value() > nBest) {
            nBest = it.value();
            background = it.key();
        }
    }
    double dBest = 1.0;
    for (auto it = hashCount.cbegin(); it != hashCount.cend(); ++it)
        dBest = qMax(dBest, contrastRatio(it.key(), background));
    return dBest;
}

bool clickRow(WMCustomListWidget *pList, int n)
{
    WhaterMarkMenuListItem *pRow = pList->rowAt(n);
    return pRow && clickOn(pRow->findChild<QWidget *>("frmBtn"));
}

} // namespace

class tst_WatermarkManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensOnTheCurrentPage_data();
    void opensOnTheCurrentPage();
    void picturesAreCopiedAndRemovedOnlyWhenSafe();
    void hugePictureRefusedWithinMemory();
    void editsRowsResetSaveAndClose_data();
    void editsRowsResetSaveAndClose();
    void deletingRowsKeepsTheCurrentWatermark();
    void textPage();
    void textPreviewStandsOut_data();
    void textPreviewStandsOut();
    void applyChoosesTheRow();
    void customizeOverACapturedArea_data();
    void customizeOverACapturedArea();

private:
    DlgWatermarkManage *open();
    // Runs the file dialog that the step opens: types path (empty: Escape).
    void answerFileDialog(UiScript &script, const QString &strPath);
    // Reads the warning box's text into strWarning and closes it.
    void answerWarning(UiScript &script, QString &strWarning);
    void runScript(UiScript &script);

    QTemporaryDir m_dir;
    QPointer<DlgWatermarkManage> m_pManager;
    QList<WaterMarkInfo> m_lstStart;
};

void tst_WatermarkManage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Qt's own file dialog, the same on every desktop.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(QStringLiteral("light")));
    // The picture tip has its own test; here it would stand in every step.
    YkSettings::instance()->setApplicationParam("Remind/WaterMarkSelect", 1);
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    QVERIFY(logo.save(m_dir.filePath("logo.png")));
    logo.fill(Qt::green);
    QVERIFY(logo.save(m_dir.filePath("other.png")));
    QFile broken(m_dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
    broken.close();
    m_lstStart = WaterMarkDataManage::instance()->m_lstWaterMark;
    QCOMPARE(m_lstStart.size(), 2);
}

void tst_WatermarkManage::init()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    pLibrary->setWaterMarkList(m_lstStart, -1);
}

void tst_WatermarkManage::cleanup()
{
    delete m_pManager;
    // The other cases run in the light skin.
    if (YkResourceMgr::instance()->currentSkin() != "light")
        QVERIFY(YkResourceMgr::instance()->setCurrentSkin(QStringLiteral("light")));
}

DlgWatermarkManage *tst_WatermarkManage::open()
{
    m_pManager = new DlgWatermarkManage(nullptr);
    m_pManager->adjuestDlgSizeAndShow(nullptr);
    m_pManager->show();
    m_pManager->initDialog();
    if (!QTest::qWaitForWindowExposed(m_pManager))
        return nullptr;
    return m_pManager;
}

void tst_WatermarkManage::answerFileDialog(UiScript &script, const QString &strPath)
{
    script.add("file dialog", []() { return shownTopLevel<QFileDialog>() != nullptr; }, 15000);
    script.add("file dialog answered", [strPath]() {
        QFileDialog *pDialog = shownTopLevel<QFileDialog>();
        if (!pDialog || QApplication::activeWindow() != pDialog)
            return false;
        if (strPath.isEmpty())
            return xdoKeys({"Escape"});
        QLineEdit *pName = pDialog->findChild<QLineEdit *>("fileNameEdit");
        return pName && pName->hasFocus() && xdoType(strPath) && xdoKeys({"Return"});
    });
    script.add("file dialog gone", []() { return shownTopLevel<QFileDialog>() == nullptr; }, 10000);
}

void tst_WatermarkManage::answerWarning(UiScript &script, QString &strWarning)
{
    script.add("warning", [&strWarning]() {
        YkMessageBox *pBox = shownTopLevel<YkMessageBox>();
        if (!pBox || !pBox->isActiveWindow())
            return false;
        for (QLabel *pLabel : pBox->findChildren<QLabel *>())
            strWarning += pLabel->text();
        return xdoKeys({"Return"});
    });
    script.add("warning gone", []() { return shownTopLevel<YkMessageBox>() == nullptr; });
}

void tst_WatermarkManage::runScript(UiScript &script)
{
    script.start();
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone(), 60000);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
}

void tst_WatermarkManage::opensOnTheCurrentPage_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("textPage");
    QTest::newRow("no watermark: picture page") << -1 << false;
    QTest::newRow("text watermark current: text page") << 1 << true;
}

void tst_WatermarkManage::opensOnTheCurrentPage()
{
    QFETCH(int, current);
    QFETCH(bool, textPage);
    WaterMarkDataManage::instance()->setWaterMarkList(m_lstStart, current);
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    QCOMPARE(ui->tabWidget->currentWidget() == ui->tabText, textPage);
    QCOMPARE(ui->btnUseText->isChecked(), textPage);
    QCOMPARE(ui->btnUsePng->isChecked(), !textPage);
    QCOMPARE(ui->listWidget->getCurrentIndex(), 0);
    QCOMPARE(ui->listWidget2->getCurrentIndex(), 1);
    // The default rows cannot be deleted.
    QVERIFY(!ui->btnDelete->isEnabled());
    QVERIFY(!ui->btnDelete2->isEnabled());
    QVERIFY(!ui->btnSave->isEnabled());
    QVERIFY(!ui->btnReset->isEnabled());
    QLabel *pPos = textPage ? ui->labPosInfo2 : ui->labPosInfo;
    QCOMPARE(pPos->text(), QString("Bottom-right Display (Click the 9-Panel Grid to preset the position)"));
    QVERIFY((textPage ? ui->lstGrid2 : ui->lstGrid).at(8)->isChecked());
    // The preview shows the record at its own size.
    WatermarkEditorFrame *pShow = textPage ? ui->frmShow2 : ui->frmShow;
    QTRY_VERIFY(!pShow->getItemImage().isNull());
    QTRY_VERIFY(ui->btnPreview->isEnabled() || textPage);
    // Enter triggers no button; Escape closes without a question.
    QSignalSpy finished(pManager, &QDialog::finished);
    QVERIFY(clickOn(textPage ? ui->btnUseText : ui->btnUsePng));
    QTRY_VERIFY(pManager->isActiveWindow());
    QVERIFY(xdoKeys({"Return"}));
    QTest::qWait(200);
    QVERIFY(pManager->isVisible());
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(!pManager->m_bSaved);
}

void tst_WatermarkManage::picturesAreCopiedAndRemovedOnlyWhenSafe()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    const QString strFirst = folder() + "/WaterMark1.png", strSecond = folder() + "/WaterMark2.png";
    UiScript script;
    // New names the row after the library's count and asks for its picture
    // at once; cancelled, the row keeps the default picture.
    script.add("new row", [ui]() { return clickOn(ui->btnAdd); });
    answerFileDialog(script, QString());
    script.add("default picture kept", [ui]() {
        return ui->frmShow->getSrcImage().size() == QImage(WaterMarkDataManage::programPicturePath()).size();
    });
    script.add("change picture", [ui]() { return clickOn(ui->btnPicBrowse); });
    answerFileDialog(script, m_dir.filePath("logo.png"));
    script.add("first copy shown", [ui, strFirst]() {
        return QFileInfo::exists(strFirst) && ui->label->text() == "Size: 120px * 60px";
    });
    // Another new row: the next free name.
    script.add("second new row", [ui]() { return clickOn(ui->btnAdd); });
    answerFileDialog(script, m_dir.filePath("other.png"));
    script.add("second copy", [strSecond]() { return QFileInfo::exists(strSecond); });
    // A file that is no picture is refused with a warning.
    script.add("change to a broken file", [ui]() { return clickOn(ui->btnPicBrowse); });
    answerFileDialog(script, m_dir.filePath("broken.png"));
    QString strWarning;
    answerWarning(script, strWarning);
    runScript(script);
    QVERIFY2(strWarning.contains("Failed to load the picture. Please check whether the picture is standard."),
        qPrintable(strWarning));
    QCOMPARE(rowNames(ui->listWidget),
        QStringList({"Default Picture Watermark", "Picture Watermark 2", "Picture Watermark 3"}));
    QVERIFY(ui->btnSave->isEnabled());

    // The first new row (its picture WaterMark1.png) is stored, then deleted:
    // its picture stays while the library on disk may still name it.
    QVERIFY(clickRow(ui->listWidget, 1));
    QTRY_COMPARE(ui->listWidget->getCurrentIndex(), 2);
    QTRY_COMPARE(ui->label->text(), QString("Size: 120px * 60px"));
    QVERIFY(ui->btnDelete->isEnabled());
    QVERIFY(clickOn(ui->btnDelete));
    QTRY_COMPARE(ui->listWidget->count(), 2);
    QVERIFY(QFileInfo::exists(strFirst));
    // Closed with No: nothing of the working set reaches the library.
    QVERIFY(clickOn(ui->btnClose));
    UiScript answer;
    answer.add("answer No", []() {
        YkMessageBox *pBox = shownTopLevel<YkMessageBox>();
        QPushButton *pNo = nullptr;
        for (QPushButton *pButton : pBox ? pBox->findChildren<QPushButton *>() : QList<QPushButton *>())
            pNo = pButton->text().remove('&') == "No" ? pButton : pNo;
        return pNo && clickOn(pNo);
    });
    runScript(answer);
    QTRY_VERIFY(!pManager->isVisible());
    QCOMPARE(pLibrary->count(), 2);
    QVERIFY(QFileInfo::exists(strFirst));
    // Written without it, the picture goes; the one a stored row kept stays.
    pLibrary->saveWaterMarkDataFile();
    QVERIFY(!QFileInfo::exists(strFirst));

    // A copy that fails leaves the row on the user's own file, which is
    // never removed.
    delete m_pManager;
    pManager = open();
    ui = pManager->form();
    // An administrator writes anywhere: the folder is then made immutable.
    const bool bRoot = geteuid() == 0;
    const bool bLocked = bRoot ? QProcess::execute("chattr", {"+i", folder()}) == 0
                               : QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner);
    if (!bLocked)
        QSKIP("the watermark folder cannot be made unwritable here");
    UiScript failing;
    failing.add("new row", [ui]() { return clickOn(ui->btnAdd); });
    answerFileDialog(failing, m_dir.filePath("logo.png"));
    failing.add("picture shown", [ui]() { return ui->label->text() == "Size: 120px * 60px"; });
    failing.setOnFailure([bRoot]() { bRoot ? QProcess::execute("chattr", {"-i", folder()}) : 0; });
    runScript(failing);
    if (bRoot)
        QCOMPARE(QProcess::execute("chattr", {"-i", folder()}), 0);
    QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(clickOn(ui->btnSave));
    QTRY_COMPARE(pLibrary->count(), 3);
    QCOMPARE(pLibrary->m_lstWaterMark.at(2).m_strWaterMarkPath, m_dir.filePath("logo.png"));
    QVERIFY(clickOn(ui->btnDelete));
    QTRY_COMPARE(ui->listWidget->count(), 1);
    QVERIFY(clickOn(ui->btnSave));
    QTRY_COMPARE(pLibrary->count(), 2);
    pLibrary->saveWaterMarkDataFile();
    QVERIFY(QFileInfo::exists(m_dir.filePath("logo.png")));
    QVERIFY(pManager->m_bSaved);
}

// A picture that declares 23000 x 23000 pixels in a file of half a MB is
// never decoded: not when a stored row names it, not when the user picks
// it (told why), and the program's memory stays near where it was.
void tst_WatermarkManage::hugePictureRefusedWithinMemory()
{
    const QString strHuge = m_dir.filePath("huge.png");
    QVERIFY(HugePicture::writePng(strHuge, 23000, 23000));
    QVERIFY(QFileInfo(strHuge).size() < 1024 * 1024);
    QList<WaterMarkInfo> lstRows = m_lstStart;
    WaterMarkInfo huge = lstRows.first();
    huge.m_strWaterMarkPath = strHuge;
    lstRows << huge;
    WaterMarkDataManage::instance()->setWaterMarkList(lstRows, -1);
    QVERIFY(HugePicture::resetPeakMemory());
    const qint64 nBeforeKb = HugePicture::peakMemoryKb();
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    QVERIFY(clickRow(ui->listWidget, 1));
    QTRY_COMPARE(ui->listWidget->getCurrentIndex(), 2);
    QVERIFY(ui->frmShow->getItemImage().isNull());
    UiScript script;
    script.add("change picture", [ui]() { return clickOn(ui->btnPicBrowse); });
    // Another such file: the row's own one counts as no change.
    const QString strChosen = m_dir.filePath("huge-too.png");
    QVERIFY(QFile::copy(strHuge, strChosen));
    answerFileDialog(script, strChosen);
    QString strWarning;
    answerWarning(script, strWarning);
    runScript(script);
    QVERIFY2(strWarning.contains("The picture is too large: at most 16 million pixels"), qPrintable(strWarning));
    const qint64 nGrowthKb = HugePicture::peakMemoryKb() - nBeforeKb;
    qInfo("peak memory grew by %lld KiB", nGrowthKb);
    QVERIFY2(nGrowthKb < 200 * 1024, qPrintable(QString::number(nGrowthKb)));
}

void tst_WatermarkManage::editsRowsResetSaveAndClose_data()
{
    QTest::addColumn<QString>("answer"); // to the save question
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("stored"); // the edit reached the library
    QTest::newRow("Cancel keeps it open") << "Cancel" << -1 << false;
    QTest::newRow("No drops the edits") << "No" << int(QDialog::Rejected) << false;
    QTest::newRow("Yes stores them") << "Yes" << int(QDialog::Accepted) << true;
}

void tst_WatermarkManage::editsRowsResetSaveAndClose()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(bool, stored);
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    QList<WaterMarkInfo> list = m_lstStart;
    list.append(m_lstStart.at(0));
    list.last().m_strWaterMarkName = "Second";
    pLibrary->setWaterMarkList(list, -1);
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    // An opacity typed into the first row survives a visit to the second.
    QVERIFY(clickOn(ui->spTransparency));
    QVERIFY(xdoKeys({"ctrl+a"}) && xdoType("40") && xdoKeys({"Tab"}));
    QTRY_COMPARE(ui->spTransparency->value(), 40);
    QVERIFY(ui->btnSave->isEnabled() && ui->btnReset->isEnabled());
    QVERIFY(pManager->renderCount() <= 4);
    // A grid cell moves it without a re-render.
    QTRY_VERIFY(!pManager->isRendering());
    const int nRenders = pManager->renderCount();
    QVERIFY(clickOn(ui->lstGrid.at(0)));
    QTRY_COMPARE(ui->labPosInfo->text(), QString("Top-left Display (Click the 9-Panel Grid to preset the position)"));
    QCOMPARE(pManager->renderCount(), nRenders);
    // Reset brings back what the row holds.
    QVERIFY(clickOn(ui->btnReset));
    QTRY_COMPARE(ui->spTransparency->value(), 100);
    QVERIFY(ui->lstGrid.at(8)->isChecked());
    QVERIFY(!ui->btnReset->isEnabled());
    // Edits survive a visit to another row.
    QVERIFY(clickOn(ui->lstGrid.at(0)));
    QTRY_VERIFY(ui->btnReset->isEnabled());
    QVERIFY(clickRow(ui->listWidget, 1));
    QTRY_COMPARE(ui->listWidget->getCurrentIndex(), 2);
    QVERIFY(ui->lstGrid.at(8)->isChecked());
    QVERIFY(clickRow(ui->listWidget, 0));
    QTRY_COMPARE(ui->listWidget->getCurrentIndex(), 0);
    QVERIFY(ui->lstGrid.at(0)->isChecked());
    QCOMPARE(ui->labPosInfo->text(), DlgWatermarkManage::cellText(0));
    // Edited again, then closed: the question.
    QVERIFY(clickOn(ui->lstGrid.at(4)));
    QTRY_VERIFY(ui->btnSave->isEnabled());
    QSignalSpy finished(pManager, &QDialog::finished);
    QVERIFY(clickOn(ui->btnClose));
    QString strQuestion;
    UiScript script;
    script.add("question answered", [&]() {
        YkMessageBox *pBox = shownTopLevel<YkMessageBox>();
        if (!pBox || !pBox->isActiveWindow())
            return false;
        for (QLabel *pLabel : pBox->findChildren<QLabel *>())
            strQuestion += pLabel->text();
        for (QPushButton *pButton : pBox->findChildren<QPushButton *>()) {
            if (pButton->text().remove('&') == answer)
                return clickOn(pButton);
        }
        return false;
    });
    script.add("question gone", []() { return shownTopLevel<YkMessageBox>() == nullptr; });
    runScript(script);
    QVERIFY(strQuestion.contains("You have changed some settings. Do you want to save the changes before exiting?"));
    if (result < 0) {
        QTest::qWait(200);
        QVERIFY(pManager->isVisible());
        QCOMPARE(finished.count(), 0);
        return;
    }
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), result);
    QVERIFY(!pManager->m_bApplyChoice);
    QCOMPARE(pLibrary->m_lstWaterMark.at(0).m_lstMargin, stored ? QList<int>({-1, -1, -1, -1}) : m_lstStart.at(0).m_lstMargin);
}

void tst_WatermarkManage::deletingRowsKeepsTheCurrentWatermark()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    QList<WaterMarkInfo> list = m_lstStart;
    list.append(m_lstStart.at(0));
    list.last().m_strWaterMarkName = "Extra";
    list.append(m_lstStart.at(1));
    list.last().m_strWaterMarkName = "Current";
    pLibrary->setWaterMarkList(list, 3);
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    QVERIFY(clickOn(ui->btnUsePng));
    QTRY_VERIFY(ui->tabWidget->currentWidget() == ui->tabPng);
    QVERIFY(clickRow(ui->listWidget, 1));
    QTRY_COMPARE(ui->listWidget->getCurrentIndex(), 2);
    QVERIFY(clickOn(ui->btnDelete));
    QTRY_COMPARE(ui->listWidget->count(), 1);
    QVERIFY(clickOn(ui->btnSave));
    QTRY_COMPARE(pLibrary->count(), 3);
    // The current watermark moved up with its row.
    QCOMPARE(pLibrary->m_nWaterMarkIndex, 2);
    QCOMPARE(pLibrary->getWaterMarkName(2), QString("Current"));
    QCOMPARE(YkSettings::instance()->applicationParam("WatermarkIndex", -9).toInt(), 2);
    // Deleting the current one leaves none current.
    QVERIFY(clickOn(ui->btnUseText));
    QTRY_VERIFY(ui->tabWidget->currentWidget() == ui->tabText);
    QCOMPARE(ui->listWidget2->getCurrentIndex(), 3);
    QVERIFY(clickOn(ui->btnDelete2));
    QTRY_COMPARE(ui->listWidget2->count(), 1);
    QVERIFY(clickOn(ui->btnSave));
    QTRY_COMPARE(pLibrary->count(), 2);
    QCOMPARE(pLibrary->m_nWaterMarkIndex, -1);
}

void tst_WatermarkManage::textPage()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    QList<WaterMarkInfo> list = m_lstStart;
    list[1].m_strWatermarkText = "AB";
    list[1].m_font.setPointSize(18);
    list[1].m_font.setWeight(75);
    list[1].m_ItemSize = QSize(300, 90);
    pLibrary->setWaterMarkList(list, 1);
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    QCOMPARE(ui->cbFontSize->currentIndex(), 9);
    QCOMPARE(ui->cbFontSize->currentText(), QString("18"));
    QVERIFY(ui->btnFontBold->isChecked());
    // Without "Tahoma" the first family is current at start.
    if (ui->cbFontName->findText("Tahoma") < 0)
        QVERIFY(ui->cbFontName->count() > 0);
    // Loading keeps the stored size: the preview is that size.
    const double zoom = YkResourceMgr::getZoomDPI();
    QTRY_COMPARE(ui->frmShow2->size(), DlgWatermarkManage::previewFrameSize(300, 90, zoom));
    QVERIFY(!ui->btnReset->isEnabled());
    // A style change makes the text image anew at its natural size.
    QVERIFY(clickOn(ui->btnFontBold));
    QTRY_VERIFY(!ui->btnFontBold->isChecked());
    QTRY_VERIFY(ui->frmShow2->size() != DlgWatermarkManage::previewFrameSize(300, 90, zoom));
    QVERIFY(ui->btnReset->isEnabled());
    // A burst of typing renders the preview at most twice more.
    QVERIFY(clickOn(ui->textEdit));
    QTRY_VERIFY(ui->textEdit->hasFocus());
    QVERIFY(xdoKeys({"ctrl+End"}));
    QTRY_VERIFY(!pManager->isRendering());
    const int nRenders = pManager->renderCount();
    QVERIFY(xdoType("CDEFGH"));
    QTRY_COMPARE(ui->textEdit->toPlainText(), QString("ABCDEFGH"));
    QTRY_VERIFY(!pManager->isRendering());
    QVERIFY2(pManager->renderCount() - nRenders <= 6 * 2, qPrintable(QString::number(pManager->renderCount() - nRenders)));
    // Emptied, the text comes back when the box is left.
    QVERIFY(xdoKeys({"ctrl+a", "BackSpace"}));
    QTRY_VERIFY(ui->textEdit->toPlainText().isEmpty());
    QVERIFY(clickOn(ui->cbFontSize));
    QTRY_COMPARE(ui->textEdit->toPlainText(), QString("ABCDEFGH"));
    if (QWidget *pPopup = QApplication::activePopupWidget())
        pPopup->close();
}

// The text watermark's preview, as the screen shows it, lets its text stand
// out by 3:1 at least in each skin, for the default black text and a white
// one alike.
void tst_WatermarkManage::textPreviewStandsOut_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QColor>("colour"); // invalid: the default
    for (const char *pszSkin : {"dark", "light"}) {
        QTest::newRow(qPrintable(QString("%1, default text").arg(pszSkin))) << QString(pszSkin) << QColor();
        QTest::newRow(qPrintable(QString("%1, white text").arg(pszSkin))) << QString(pszSkin) << QColor(Qt::white);
    }
}

void tst_WatermarkManage::textPreviewStandsOut()
{
    QFETCH(QString, skin);
    QFETCH(QColor, colour);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    QList<WaterMarkInfo> list = m_lstStart;
    if (colour.isValid())
        list[1].m_clrTextWatermark = colour;
    WaterMarkDataManage::instance()->setWaterMarkList(list, 1);
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    QTRY_VERIFY(!ui->frmShow2->getItemImage().isNull());
    QTRY_VERIFY(!pManager->isRendering());
    QWidget *pView = ui->scrollArea2->viewport();
    const QRect rcShown = QRect(ui->frmShow2->mapTo(pView, QPoint(0, 0)), ui->frmShow2->size()) & pView->rect();
    const QPoint origin = pView->mapToGlobal(rcShown.topLeft());
    double dRatio = 1.0;
    // As the screen shows it once painted.
    QTRY_VERIFY2_WITH_TIMEOUT((dRatio = strongestContrast(QGuiApplication::primaryScreen()
                                                                ->grabWindow(0, origin.x(), origin.y(), rcShown.width(),
                                                                    rcShown.height())
                                                                .toImage()))
            >= 3.0,
        qPrintable(QString("the text stands out by %1:1 only").arg(dRatio, 0, 'f', 1)), 2000);
}

void tst_WatermarkManage::applyChoosesTheRow()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    QList<WaterMarkInfo> list = m_lstStart;
    list[1].m_strWatermarkText = "Applied";
    list[1].m_nOpacity = 50;
    pLibrary->setWaterMarkList(list, -1);
    const QString strPrepared = folder() + "/CurWaterMarkImg.png";
    QFile::remove(strPrepared);
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    QVERIFY(clickOn(ui->btnUseText));
    QTRY_VERIFY(ui->tabWidget->currentWidget() == ui->tabText);
    QTRY_VERIFY(!ui->frmShow2->getItemImage().isNull());
    QSignalSpy finished(pManager, &QDialog::finished);
    QVERIFY(clickOn(ui->btnApply));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(pManager->m_bApplyChoice);
    QCOMPARE(pManager->m_nSelIndex, 1);
    // The prepared picture is the rendered preview, half transparent.
    QImage prepared(strPrepared);
    QVERIFY(!prepared.isNull());
    QCOMPARE(prepared.size(), ui->frmShow2->getItemImage().size());
    // A second Apply does nothing.
    QFile::remove(strPrepared);
    QMetaObject::invokeMethod(pManager, "onBtnApplyClicked");
    QTest::qWait(200);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!QFileInfo::exists(strPrepared));
}

void tst_WatermarkManage::customizeOverACapturedArea_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("area placed") << false;
    QTest::newRow("capture cancelled") << true;
}

void tst_WatermarkManage::customizeOverACapturedArea()
{
    QFETCH(bool, cancelled);
    DlgWatermarkManage *pManager = open();
    QVERIFY(pManager);
    WatermarkManageForm *ui = pManager->form();
    QTRY_VERIFY(ui->btnPreview->isEnabled());
    QSignalSpy finished(pManager, &QDialog::finished);
    QVERIFY(clickOn(ui->btnPreview));
    QTRY_VERIFY(!pManager->isVisible());
    // The tool shows no bar in this mode: the engine's selection is on the
    // screen, and its completion writes the area's picture at once.
    DlgSnapshot *pTool = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((pTool = pManager->findChild<DlgSnapshot *>()), 15000);
    QTRY_VERIFY(FakeEngine::instance().callbacks().imageCapture);
    QVERIFY(!pTool->isVisible());
    if (cancelled) {
        FakeEngine::fireOnThread([] { FakeEngine::instance().callbacks().imageCapture->OnClose(); });
        QTRY_VERIFY_WITH_TIMEOUT(pManager->isVisible(), 10000);
        QVERIFY(!pManager->isPlacing());
        QCOMPARE(ui->labPosInfo->text(), DlgWatermarkManage::cellText(8));
        return;
    }
    QVERIFY(!pTool->findChild<QToolButton *>("btnPainToScreen")->isEnabled());
    // The fake engine writes no picture: the area's is put where the tool
    // asked for it, before the manager reads it.
    connect(pTool, &DlgSnapshot::cusSnapshotSave, this, [](const QString &strPath) {
        QImage area(600, 400, QImage::Format_RGB32);
        area.fill(Qt::darkGreen);
        area.save(strPath, "PNG");
    });
    const QString strCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The placement window runs modally: the user's steps go on inside it.
    UiScript script;
    DlgScreenEditWaterMark *pPlace = nullptr;
    WatermarkEditorFrame *pEditor = nullptr;
    QRect item, moved;
    QSize size;
    bool bCentred = false, bCaptureGone = false, bPlacing = false;
    script.add("area selected", []() {
        ScRect rc;
        rc.left = 300;
        rc.top = 200;
        rc.right = 900;
        rc.bottom = 600;
        FakeEngine::fireOnThread([rc] { FakeEngine::instance().callbacks().imageCapture->OnScreenSelComplete(0, rc); });
        return true;
    });
    script.add("placement window", [&]() {
        pPlace = shownTopLevel<DlgScreenEditWaterMark>();
        if (!pPlace || !pPlace->isActiveWindow())
            return false;
        pEditor = pPlace->getEditFrame();
        bPlacing = pManager->isPlacing();
        // The captured picture was read and removed.
        bCaptureGone = QDir(strCache).entryList({"CusRect_*"}, QDir::Files).isEmpty();
        return pEditor->areaRect().size() == QSize(600, 400) && !pEditor->itemRect().isEmpty();
    }, 15000);
    script.add("centred on the display in use", [&]() {
        const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
        const QPoint centre((rcDisplay.left() + rcDisplay.right()) / 2, (rcDisplay.top() + rcDisplay.bottom()) / 2);
        bCentred = (serverOrigin(pPlace) + QPoint(pPlace->width() / 2, pPlace->height() / 2) - centre)
                       .manhattanLength()
            <= 4;
        // The hidden manager is not closed by Escape meanwhile.
        QTest::keyClick(pManager, Qt::Key_Escape);
        return true;
    });
    script.add("moved to the top-left", [&]() {
        item = pEditor->itemRect();
        const QPoint origin = serverOrigin(pPlace) + pEditor->mapTo(pPlace, QPoint(0, 0));
        return drag(origin + item.center(),
            origin + item.center() - item.topLeft() + pEditor->areaRect().topLeft() + QPoint(20, 30));
    });
    script.add("shrunk", [&]() {
        if (pEditor->itemRect().top() >= item.top())
            return false;
        moved = pEditor->itemRect();
        const QPoint origin = serverOrigin(pPlace) + pEditor->mapTo(pPlace, QPoint(0, 0));
        return drag(origin + moved.bottomRight(), origin + moved.bottomRight() - QPoint(moved.width() / 2, 0));
    });
    script.add("OK", [&]() {
        if (pEditor->itemRect().width() >= moved.width())
            return false;
        size = pEditor->itemRect().size();
        return clickAt(pEditor, pEditor->okButtonRect().center());
    });
    script.add("manager back", [&]() { return pManager->isVisible(); }, 10000);
    runScript(script);
    QVERIFY(bPlacing);
    QVERIFY(bCaptureGone);
    QVERIFY(bCentred);
    QCOMPARE(finished.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(pManager->isVisible(), 10000);
    QVERIFY(!pManager->isPlacing());
    QCOMPARE(ui->labPosInfo->text(), DlgWatermarkManage::cellText(0));
    QVERIFY(ui->lstGrid.at(0)->isChecked());
    QCOMPARE(ui->label->text(), QString("Size: %1px * %2px").arg(size.width()).arg(size.height()));
    QVERIFY(ui->btnSave->isEnabled());
}

QTEST_MAIN(tst_WatermarkManage)
#include "tst_WatermarkManage.moc"
