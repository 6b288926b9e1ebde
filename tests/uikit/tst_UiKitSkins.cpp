/*
 * Runs one check twice, once per skin name, by switching the shared resource manager to that skin
 * and then building the widgets afresh so that they take their look from it. Values that come from
 * the style sheet are read back after polishing, while painted results are read from pixels of a
 * shown window. A failing check ends the run for that skin at once, so the widgets after it are
 * not reached.
 */
#include <QToolButton>
#include <QTest>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include "Framework/YkResourceMgr.h"
#include "uikit/CustomCombox.h"
#include "hotkeys/CustomLineEdit.h"
#include "uikit/GwSwitchButton.h"
#include "uikit/PickClrDlg.h"
#include "uikit/PrivateListWidget.h"
#include "uikit/VolumeMeasure.h"
#include "uikit/VolumeMeasureSlider.h"

// Each skin gives the kit's widgets the colours, pictures and sizes they take
// from the style sheet, and the pictures it names exist.
class TestUiKitSkins : public QObject
{
    Q_OBJECT
private slots:
    void skinStylesWidgets_data();
    void skinStylesWidgets();
};

void TestUiKitSkins::skinStylesWidgets_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
}

void TestUiKitSkins::skinStylesWidgets()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));

    CustomLineEdit field(nullptr);
    // Polishing applies the style sheet now. A widget that has not been shown would otherwise
    // still hold the values its constructor gave it.
    field.ensurePolished();
    QVERIFY(field.selectColor().isValid());
    QCOMPARE(field.penWidth(), 2);

    VolumeMeasure meter(nullptr);
    meter.ensurePolished();
    QVERIFY(meter.measureForeColor().isValid());
    QVERIFY(meter.measureBackColor().isValid());

    VolumeMeasureSlider slider(nullptr);
    slider.ensurePolished();
    QVERIFY(slider.measureColor().isValid());
    QCOMPARE(slider.measureMargin(), QString("2,0,2,0"));

    CustomCombox combo(nullptr);
    QVERIFY(!combo.listWidget()->deletedPixmap().isNull());

    PickClrDlg popup(nullptr);
    popup.ensurePolished();
    QVERIFY(!popup.clrBg().isNull());
    // The size is set before showing because the pixel checks rest on it: (0, 0) is a corner and
    // (150, 100) the centre of a 300 by 200 picture.
    popup.resize(300, 200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QImage background = popup.backgroundPixmap().toImage();
    QCOMPARE(background.size(), QSize(300, 200));
    QVERIFY(background.pixelColor(0, 0).alpha() < 20); // the shadow's outer corner
    QVERIFY(background.pixelColor(150, 100).alpha() > 200); // the panel
    QVERIFY(popup.moreButton()->width() >= 20);

    GwSwitchButton sw(nullptr);
    sw.setChecked(true);
    sw.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sw));
    QToolButton *on = sw.findChild<QToolButton *>("btnOn");
    // Takes the pixel in the middle column, two rows below the top edge. A grey fill has equal red
    // and blue, so it fails the margin of 60.
    const QColor fill = on->grab().toImage().pixelColor(on->width() / 2, 2);
    QVERIFY(fill.blue() > fill.red() + 60); // the accent colour

    const QString sheet = qApp->styleSheet();
    QVERIFY(sheet.contains("wait.gif"));
    QVERIFY(QFileInfo::exists(YkResourceMgr::instance()->resourcesPath() + "/images/uikit/wait.gif"));
}

QTEST_MAIN(TestUiKitSkins)
#include "tst_UiKitSkins.moc"
