/*
 * Checks the dialog base's mouse and window state handling, and the message box built by
 * UIMessageBox. The dialog tests send presses to a small subclass that counts what reaches its
 * handler, in normal, maximised and full screen state. The message box tests face a call that
 * blocks until the box closes, so they queue a timer first; its callback finds the running box,
 * records what it needs and closes it, and the checks follow once the call has returned.
 */
#include "uikit/UIMessageBox.h"
#include "uikit/ZRDialogBase.h"

#include "Framework/ui/YkMessageBox.h"
#include "UiKitTestHelp.h"

#include <QSignalSpy>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// A dialog on the program's base that counts the presses reaching it.
class CountingDialog : public ZRDialogBase
{
public:
    CountingDialog()
        : ZRDialogBase(nullptr, Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint, true)
    {
        // The content goes into clientFrame(), and postCreateDerivedDialog is called once it is in
        // place. The stretch keeps the button at the top, so a press near the bottom edge lands on
        // the dialog's own surface.
        QVBoxLayout *pLayout = new QVBoxLayout(clientFrame());
        m_pButton = new QPushButton("child", clientFrame());
        pLayout->addWidget(m_pButton);
        pLayout->addStretch();
        postCreateDerivedDialog(true, false, nullptr);
        resize(400, 300);
    }
    // Counts only presses delivered to this handler; a press that is filtered out beforehand, or
    // taken by the button, leaves it unchanged.
    int m_nPresses = 0;
    QPushButton *m_pButton;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++m_nPresses;
        ZRDialogBase::mousePressEvent(event);
    }
};

// The message box that showMessageBox is running.
static YkMessageBox *runningBox()
{
    // The box is created inside showMessageBox, so the test holds no pointer to it and searches
    // the top-level widgets. The visibility test skips a box that exists but is not on screen.
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (YkMessageBox *pBox = qobject_cast<YkMessageBox *>(pWidget); pBox && pBox->isVisible())
            return pBox;
    }
    return nullptr;
}

class TstDialogBase : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the _data slot first, then runs the slot of the same name once for each row it
    // added.
    void maximisedDialogIgnoresPressesOnItsOwnSurface_data();
    void maximisedDialogIgnoresPressesOnItsOwnSurface();
    void stateChangeDropsTheHoverLookOfTitleButtons();
    void messageBoxReturnsTheRoleOfThePressedButton_data();
    void messageBoxReturnsTheRoleOfThePressedButton();
    void messageBoxIsCentredOnItsParent();
};

void TstDialogBase::maximisedDialogIgnoresPressesOnItsOwnSurface_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("maximised") << "max";
    QTest::newRow("full screen") << "full";
}

void TstDialogBase::maximisedDialogIgnoresPressesOnItsOwnSurface()
{
    QFETCH(QString, state);
    CountingDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, dlg.height() - 5));
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, dlg.height() - 5));
    // Baseline: in normal state this spot does count a press, so an unchanged count later is due
    // to the window state.
    QCOMPARE(dlg.m_nPresses, 1);

    if (state == "max")
        dlg.showMaximized();
    else
        dlg.showFullScreen();
    QTRY_VERIFY(dlg.isMaximized() || dlg.isFullScreen());
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, dlg.height() - 5));
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, dlg.height() - 5));
    // Still 1: the press in the enlarged state did not reach mousePressEvent.
    QCOMPARE(dlg.m_nPresses, 1);
    // A child still takes its click.
    QSignalSpy clicked(dlg.m_pButton, &QPushButton::clicked);
    QTest::mouseClick(dlg.m_pButton, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);

    dlg.showNormal();
    QTRY_VERIFY(!dlg.isMaximized() && !dlg.isFullScreen());
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, dlg.height() - 5));
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, dlg.height() - 5));
    // The count goes on from 1 to 2, so presses are held back only while the state lasts.
    QCOMPARE(dlg.m_nPresses, 2);
}

void TstDialogBase::stateChangeDropsTheHoverLookOfTitleButtons()
{
    CountingDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QToolButton *pMaximize = dlg.findChild<QToolButton *>("btnMaximize");
    QToolButton *pRestore = dlg.findChild<QToolButton *>("btnRestore");
    QVERIFY(pMaximize && pRestore);
    // The hover flag is set by hand, as if the pointer were over the buttons. Both get it, because
    // both are expected to lose it on the state change.
    pMaximize->setAttribute(Qt::WA_UnderMouse, true);
    pRestore->setAttribute(Qt::WA_UnderMouse, true);
    dlg.showMaximized();
    QTRY_VERIFY(dlg.isMaximized());
    QVERIFY(!pMaximize->testAttribute(Qt::WA_UnderMouse));
    QVERIFY(!pRestore->testAttribute(Qt::WA_UnderMouse));

    // A dialog without such buttons changes state normally.
    ZRDialogBase plain(nullptr, Qt::WindowFlags(), false);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    plain.showMaximized();
    QTRY_VERIFY(plain.isMaximized());
}

void TstDialogBase::messageBoxReturnsTheRoleOfThePressedButton_data()
{
    QTest::addColumn<int>("pressed");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
}

void TstDialogBase::messageBoxReturnsTheRoleOfThePressedButton()
{
    QFETCH(int, pressed);
    // The row's number is an index into this list. The second entry has an empty object name,
    // which is expected to reach the button as empty.
    const QVector<UIMessageBox::MessageButton> buttons{
        {QDialogButtonBox::Ok, "Keep", "btnKeep"},
        {QDialogButtonBox::Discard, "Throw away", QString()},
    };
    QString strKeepStyle;
    QString strText;
    QStringList lstCaptions;
    // Has to be queued before showMessageBox, which returns only after a button was pressed. A
    // failing QVERIFY in here leaves just the lambda, not the test function.
    QTimer::singleShot(50, [&]() {
        YkMessageBox *pBox = runningBox();
        QVERIFY(pBox);
        strText = pBox->labelInfo();
        QList<QPushButton *> lstButtons = pBox->buttonBox()->findChildren<QPushButton *>();
        for (QPushButton *pButton : lstButtons)
            lstCaptions << pButton->text() + "|" + pButton->objectName();
        QPushButton *pTarget = nullptr;
        for (QPushButton *pButton : lstButtons) {
            if (pButton->text() == (pressed == 0 ? "Keep" : "Throw away"))
                pTarget = pButton;
        }
        QVERIFY(pTarget);
        QTest::mouseClick(pTarget, Qt::LeftButton);
    });
    const int nResult = UIMessageBox::showMessageBox(2, nullptr, "Title", "Something happened.", buttons,
        QDialogButtonBox::Ok, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    QCOMPARE(strText, QString("Something happened."));
    // Sorted so that the comparison does not depend on the order in which findChildren lists the
    // buttons.
    lstCaptions.sort();
    QCOMPARE(lstCaptions, (QStringList{"Keep|btnKeep", "Throw away|"}));
    // 0x400 is the value of QDialogButtonBox::Ok. The result is the button's own role value, not
    // QDialog::Accepted, which is 1, so callers must compare against the button.
    QCOMPARE(nResult, pressed == 0 ? 0x400 : int(QDialogButtonBox::Discard));
    QVERIFY(nResult != QDialog::Accepted);
}

void TstDialogBase::messageBoxIsCentredOnItsParent()
{
    QWidget parent;
    parent.setGeometry(200, 150, 900, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QRect rcBox;
    QTimer::singleShot(50, [&]() {
        YkMessageBox *pBox = runningBox();
        QVERIFY(pBox);
        // Copied while the box is running, since the checks come after it has closed. If the
        // callback never gets here, rcBox keeps its default, which isValid() reports as false.
        rcBox = pBox->geometry();
        QVERIFY(rcBox.height() >= pBox->sizeHint().height());
        pBox->done(QDialogButtonBox::Ok);
    });
    const QString strLong = QString("A long notice that wraps over several lines. ").repeated(12);
    UIMessageBox::showMessageBox(2, &parent, "Title", strLong, {{QDialogButtonBox::Ok, "OK", QString()}},
        QDialogButtonBox::Ok, Qt::Dialog | Qt::WindowCloseButtonHint);
    QVERIFY(rcBox.isValid());
    // Integer halving can shift a centre by one pixel, hence the tolerance. For x the parent gives
    // (200 + 1099) / 2 = 649.
    QVERIFY2(qAbs(rcBox.center().x() - parent.geometry().center().x()) <= 1,
        qPrintable(QString::number(rcBox.x())));
    QVERIFY(qAbs(rcBox.center().y() - parent.geometry().center().y()) <= 1);
}

QTEST_MAIN(TstDialogBase)
#include "tst_DialogBase.moc"
