// The delete confirmation in the shipped skin, answered with real clicks on
// the X server: what it keeps of the "Delete local file" choice.
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "history/ui/DlgDeleteFile.h"
#include "support/WindowLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTest>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWidget>

class TstDlgDeleteFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void choiceIsKeptOnlyOnOk_data();
    void choiceIsKeptOnlyOnOk();

private:
    bool click(QWidget *pWidget);
    // Runs the dialog modally; inside its loop, clicks the box when asked,
    // then the button; returns the dialog's result and whether the box was
    // ticked when it opened.
    int runWith(bool bClickBox, const char *pszButton, bool *pOpenedTicked);

    QString m_strXdotool;
};

void TstDlgDeleteFile::initTestCase()
{
    m_strXdotool = QStandardPaths::findExecutable("xdotool");
    QVERIFY(!m_strXdotool.isEmpty());
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    YkSettings::instance()->removeApplicationParam("DeleteLocalFile");
}

bool TstDlgDeleteFile::click(QWidget *pWidget)
{
    const QPoint pt = WindowLook::serverPoint(pWidget, pWidget->rect().center());
    if (QProcess::execute(m_strXdotool, {"mousemove", QString::number(pt.x()), QString::number(pt.y())}) != 0)
        return false;
    if (!QTest::qWaitFor([pWidget] { return pWidget->underMouse(); }, 5000))
        return false;
    return QProcess::execute(m_strXdotool, {"click", "1"}) == 0;
}

int TstDlgDeleteFile::runWith(bool bClickBox, const char *pszButton, bool *pOpenedTicked)
{
    DlgDeleteFile dlg;
    auto *pBox = dlg.findChild<QCheckBox *>("chbDelete");
    auto *pButton = dlg.findChild<QPushButton *>(pszButton);
    *pOpenedTicked = pBox->isChecked();
    bool bClicked = false;
    QTimer::singleShot(0, &dlg, [&] {
        if (!QTest::qWaitForWindowExposed(&dlg))
            return;
        const bool bWasTicked = pBox->isChecked();
        if (bClickBox && (!click(pBox) || !QTest::qWaitFor([&] { return pBox->isChecked() != bWasTicked; }, 5000)))
            return dlg.done(-1);
        bClicked = click(pButton);
    });
    const int nResult = dlg.exec();
    return bClicked ? nResult : -1;
}

void TstDlgDeleteFile::choiceIsKeptOnlyOnOk_data()
{
    QTest::addColumn<bool>("clickBox");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("openedTicked");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVariant>("stored");
    // Rows run in order on one settings store, as a user meets the dialog.
    QTest::newRow("first use: unticked; OK keeps false") << false << "btnOk" << false << 1 << QVariant(false);
    QTest::newRow("ticked, then OK keeps true") << true << "btnOk" << false << 1 << QVariant(true);
    QTest::newRow("opens ticked; unticked and Cancel keeps true") << true << "btnCancel" << true << 0 << QVariant(true);
    QTest::newRow("still opens ticked") << false << "btnOk" << true << 1 << QVariant(true);
}

void TstDlgDeleteFile::choiceIsKeptOnlyOnOk()
{
    QFETCH(bool, clickBox);
    QFETCH(QString, button);
    QFETCH(bool, openedTicked);
    QFETCH(int, result);
    QFETCH(QVariant, stored);
    bool bOpenedTicked = false;
    QCOMPARE(runWith(clickBox, qPrintable(button), &bOpenedTicked), result);
    QCOMPARE(bOpenedTicked, openedTicked);
    QCOMPARE(YkSettings::instance()->applicationParam("DeleteLocalFile"), stored);
}

QTEST_MAIN(TstDlgDeleteFile)
#include "tst_DlgDeleteFile.moc"
