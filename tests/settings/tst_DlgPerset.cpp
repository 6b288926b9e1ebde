// The preset manager over the real engine on the test X server (two
// 1920x1080 monitors side by side): the user's presets, their editing, the
// save question, and the custom area drawn on screen with the real mouse
// (xdotool). What is checked is what the user sees in the window and what
// lands in the preset files.

#include "Framework/ui/YkInputDialog.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkSettings.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "settings/PersetRecord.h"
#include "settings/PresetFile.h"
#include "settings/ui/DlgPerset.h"
#include "settings/ui/GwPrintResolution.h"
#include "support/PointerReaches.h"
#include "support/PostedEvents.h"
#include "support/XdoDrag.h"
#include "watermark/WaterMarkDataManage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QChar>
#include <QDialog>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Runs answer on the next modal dialog as soon as it is up.
void whenModal(std::function<void(QWidget *)> answer)
{
    // Call this before the step that opens the dialog, because that step blocks in the dialog's
    // own event loop and only a timer still runs there. The timer has no parent and removes itself
    // only after it has found a dialog, so arm it only when one will follow.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the answer runs, so an event loop started by the answer cannot trigger it
        // a second time. It is deleted later because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// Arms the answer and returns at once. The string behind text must live until the box has been
// answered. Label texts are joined without a separator, so compare them with contains().
void answerMessage(QMessageBox::StandardButton button, QString *text = nullptr)
{
    whenModal([button, text](QWidget *modal) {
        auto *box = qobject_cast<YkMessageBox *>(modal);
        QVERIFY(box);
        if (text) {
            for (QLabel *label : box->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    *text += label->text();
            }
        }
        box->button(button)->click();
    });
}

// Types name into the rename box and confirms it; its label and first text
// go to seen.
void answerRename(const QString &name, QStringList *seen = nullptr)
{
    whenModal([name, seen](QWidget *modal) {
        auto *input = qobject_cast<YkInputDialog *>(modal);
        QVERIFY(input);
        // The label and the proposed name are read before setTextValue overwrites the proposal.
        if (seen)
            *seen << input->labelText() << input->textValue();
        input->setTextValue(name);
        input->findChild<QPushButton *>("btnOk")->click();
    });
}

// Hidden windows of the same name are passed over, so null means that none is on screen now.
QWidget *visibleTopLevel(const QString &objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName && w->isVisible())
            return w;
    }
    return nullptr;
}

// The path depends on the uuid alone, so a renamed preset is still found in the same file.
QString presetFile(const QUuid &uuid)
{
    return PersetRecord::presetFolder() + QLatin1Char('/') + PresetFile::fileName(uuid);
}

// Parses the file anew on each call, so a check sees what was written and not the preset object in
// memory. The caller owns the result.
std::unique_ptr<PersetInfo> readBack(const QUuid &uuid)
{
    return std::unique_ptr<PersetInfo>(PresetFile::read(presetFile(uuid)));
}

} // namespace

// Most tests follow one order: addPreset fills the store, openDialog shows it, the test works the
// controls, and then the window, the preset in memory and its file are compared. Presets must be
// added before the window opens, as nothing here tells an open window about them.
class TstDlgPerset : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstAddOpensTheRenameBoxAtOnce();
    void rowsShowTheirArea_data();
    void rowsShowTheirArea();
    void customAreaDrawnOnScreenThenSavedAndApplied();
    void typedSizes_data();
    void typedSizes();
    void cancellingKeepsTheOldArea_data();
    void cancellingKeepsTheOldArea();
    void switchingWithUnsavedEdits_data();
    void switchingWithUnsavedEdits();
    void failedSaveIsShownAndLosesNothing();
    void renaming_data();
    void renaming();
    void deletingRows();
    void sourcesSwitchTheirControls();
    void escapeAsksBeforeClosing();
    void longWatermarkNameIsElidedInTheMiddle();
    void wheelOverACombinationBoxChangesNothing();

private:
    PersetInfo *addPreset(const QString &name, const QRect &area = QRect(100, 100, 640, 480));
    void openDialog();
    // Logs the name of a child that was not found, since callers use the result without a check of
    // their own.
    template <class T> T *child(const char *name) const
    {
        T *w = m_pDlg->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }
    QListWidget *list() const { return child<QListWidget>("persetListWidget"); }
    QComboBox *area() const { return child<QComboBox>("cmbPersetArea"); }
    GwPrintResolution *startCustomArea();
    // Both points are desktop coordinates, so x from 1920 on lies on the right monitor.
    GwPrintResolution *drawArea(QPoint from, QPoint to);

    // Owned by the test: openDialog creates it, cleanup deletes it and sets it back to null for
    // tests that fail before opening one.
    DlgPerset *m_pDlg = nullptr;
};

void TstDlgPerset::init()
{
    // The models are released before the settings and preset files are wiped, so that their next
    // use builds them from the empty store and not from values of the previous test.
    PersetRecord::releaseInstance();
    ParameterInfo::releaseInstance();
    YkSettings *settings = YkSettings::instance();
    for (const QString &key : settings->allKeys())
        settings->removeApplicationParam(key);
    QDir(PersetRecord::presetFolder()).removeRecursively();
    // Gives every test the same start for the pointer, the middle of the left monitor.
    QVERIFY(xdo({"mousemove", "960", "540"}));
}

void TstDlgPerset::cleanup()
{
    // The window goes before the preset store whose presets it shows.
    delete m_pDlg;
    m_pDlg = nullptr;
    PersetRecord::releaseInstance();
}

// The returned pointer is the very object the store holds, so tests do not delete it. A field
// changed after this call is changed in memory only: the window shows it, but the file keeps the
// earlier value until a save.
PersetInfo *TstDlgPerset::addPreset(const QString &name, const QRect &rcArea)
{
    auto *info = new PersetInfo;
    info->PersetName = name;
    info->rcScreen = rcArea;
    PersetRecord::instance()->addCustomPreset(info);
    PersetRecord::instance()->writePresetFile(info, false);
    return info;
}

void TstDlgPerset::openDialog()
{
    m_pDlg = new DlgPerset;
    m_pDlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg));
}

GwPrintResolution *TstDlgPerset::startCustomArea()
{
    area()->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit area()->activated(1);
    if (m_pDlg->isVisible())
        qWarning("the preset window stays visible during the selection");
    QWidget *selection = nullptr;
    QTest::qWaitFor([&] { return (selection = visibleTopLevel("DelmorraSelection")) != nullptr; }, 5000);
    // A drag begun before the selection window is exposed and reached by the pointer would miss
    // it, so null is returned instead.
    if (!selection || !QTest::qWaitForWindowExposed(selection) || !pointerReaches(selection))
        return nullptr;
    // Looked up without asking for visibility, because the bar may still be hidden here; drawArea
    // waits for it to show.
    return qobject_cast<GwPrintResolution *>([] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "GwPrintResolution")
                return w;
        }
        return static_cast<QWidget *>(nullptr);
    }());
}

GwPrintResolution *TstDlgPerset::drawArea(QPoint from, QPoint to)
{
    GwPrintResolution *bar = startCustomArea();
    if (!bar || !drag(from, to))
        return nullptr;
    auto *width = bar->findChild<QLineEdit *>("edtWidth");
    // The width is the distance between the two points, whichever way the drag goes: from 2120 to
    // 2520 it is 400. Waiting for this text lets the mouse events from the X server arrive first.
    const QString expected = QString::number(std::abs(to.x() - from.x()));
    QTest::qWaitFor([&] { return bar->isVisible() && width->text() == expected; }, 5000);
    return bar->isVisible() ? bar : nullptr;
}

void TstDlgPerset::firstAddOpensTheRenameBoxAtOnce()
{
    openDialog();
    auto *pages = child<QStackedWidget>("stackedWidget");
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageNoPreset"));
    QVERIFY(!child<QToolButton>("btnRename")->isEnabled());

    QStringList seen;
    // The blanks around the name are there to be trimmed: the row and the file must both hold
    // "Lecture".
    answerRename("  Lecture  ", &seen);
    // The click returns only after the rename box has closed, so the checks below need no waiting.
    child<QToolButton>("btnAdd")->click();
    QCOMPARE(seen, QStringList({"Please enter new name:", "Recording preset"}));
    QCOMPARE(pages->currentWidget()->objectName(), QString("pagePreset"));
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->currentItem()->text(), QString("Lecture"));
    QVERIFY(child<QToolButton>("btnRename")->isEnabled());
    // The accepted rename writes the file at once.
    const QList<PersetInfo *> presets = PersetRecord::instance()->getCustomPresets();
    QCOMPARE(presets.size(), 1);
    auto stored = readBack(presets.first()->PersetUuid);
    QVERIFY(stored);
    QCOMPARE(stored->PersetName, QString("Lecture"));
}

void TstDlgPerset::rowsShowTheirArea_data()
{
    QTest::addColumn<bool>("screenOn");
    QTest::addColumn<QRect>("rcArea");
    QTest::addColumn<QString>("shown");
    // An area equal to the whole display is named in words, any smaller one by its position and
    // size. With the screen off the area does not matter, and the row reads OFF.
    QTest::newRow("whole display") << true << QRect(0, 0, 1920, 1080) << "Full screen";
    QTest::newRow("part of it") << true << QRect(10, 20, 640, 480) << "Custom(X:10,Y:20;640 x 480)";
    QTest::newRow("screen off") << false << QRect(10, 20, 640, 480) << "OFF";
}

void TstDlgPerset::rowsShowTheirArea()
{
    QFETCH(bool, screenOn);
    QFETCH(QRect, rcArea);
    QFETCH(QString, shown);
    addPreset("A", rcArea)->bStream = screenOn;
    openDialog();
    QCOMPARE(area()->currentText(), shown);
    // Filling the controls from a preset must not count as an edit.
    QVERIFY(!child<QToolButton>("btnSavePerset")->isEnabled());
}

void TstDlgPerset::customAreaDrawnOnScreenThenSavedAndApplied()
{
    PersetInfo *info = addPreset("Tutorial");
    openDialog();
    // The right monitor starts at x 1920, so 2120 becomes 200 within that display. The size is
    // 2520 - 2120 = 400 by 450 - 150 = 300.
    GwPrintResolution *bar = drawArea({2120, 150}, {2520, 450});
    QVERIFY(bar);
    // Only the width was awaited in drawArea, so the height is checked here.
    QCOMPARE(bar->findChild<QLineEdit *>("edtHeigth")->text(), QString("300"));
    bar->findChild<QToolButton *>("btnOk")->click();
    QTRY_VERIFY(m_pDlg->isVisible());
    QVERIFY(!visibleTopLevel("DelmorraSelection"));
    QCOMPARE(area()->currentText(), QString("Custom(X:200,Y:150;400 x 300)"));
    // The area was drawn on the right display; the display box follows.
    QCOMPARE(child<QComboBox>("cmbDisplay")->currentIndex(), 1);

    auto *save = child<QToolButton>("btnSavePerset");
    QVERIFY(save->isEnabled());
    save->click();
    QVERIFY(!save->isEnabled());
    auto stored = readBack(info->PersetUuid);
    QVERIFY(stored);
    QCOMPARE(stored->rcScreen, QRect(200, 150, 400, 300));
    QCOMPARE(stored->nDisplay, 1);
    QVERIFY(stored->bStream);
    // Saving alone does not choose the preset for recording; that comes with btnSaveApply below.
    QVERIFY(PersetRecord::instance()->getCurrentPreset() != info->PersetUuid);

    // The spy must exist before the click, because finished is emitted while the click is handled.
    QSignalSpy finished(m_pDlg, &QDialog::finished);
    child<QPushButton>("btnSaveApply")->click();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!m_pDlg->isVisible());
    QCOMPARE(PersetRecord::instance()->getCurrentPreset(), info->PersetUuid);
}

void TstDlgPerset::typedSizes_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("shownWidth"); // in the edit after Enter
    QTest::addColumn<QString>("row");
    // The area drawn is 200,150 400 x 300 on the left display.
    QTest::newRow("below the minimum") << "63"
                                       << "400"
                                       << "Custom(X:200,Y:150;400 x 300)";
    // Rejected input, like 63 above, puts the drawn width back into the edit and leaves the area
    // alone.
    QTest::newRow("not a number") << "wide"
                                  << "400"
                                  << "Custom(X:200,Y:150;400 x 300)";
    // 64 is the smallest width taken. The area shrinks around its centre: the middle of 200 to 600
    // is 400, and 400 - 32 gives X 368.
    QTest::newRow("the minimum") << "64"
                                 << "64"
                                 << "Custom(X:368,Y:150;64 x 300)";
    // Around the centre 400 the left edge would be 400 - 1000 = -600, so X stops at 0. The width
    // itself stays 2000 although the display has 1920.
    QTest::newRow("wider than the display") << "2000"
                                            << "2000"
                                            << "Custom(X:0,Y:150;2000 x 300)";
}

void TstDlgPerset::typedSizes()
{
    QFETCH(QString, width);
    QFETCH(QString, shownWidth);
    QFETCH(QString, row);
    addPreset("Sizes");
    openDialog();
    GwPrintResolution *bar = drawArea({200, 150}, {600, 450});
    QVERIFY(bar);
    auto *edit = bar->findChild<QLineEdit *>("edtWidth");
    edit->setText(width);
    // setText does not emit editingFinished, so the signal stands in for the user's Enter.
    emit edit->editingFinished();
    QCOMPARE(edit->text(), shownWidth);
    bar->findChild<QToolButton *>("btnOk")->click();
    QTRY_VERIFY(m_pDlg->isVisible());
    QCOMPARE(area()->currentText(), row);
    QCOMPARE(child<QComboBox>("cmbDisplay")->currentIndex(), 0);
}

void TstDlgPerset::cancellingKeepsTheOldArea_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "close";
    QTest::newRow("Escape on the selection") << "escape";
}

void TstDlgPerset::cancellingKeepsTheOldArea()
{
    QFETCH(QString, how);
    addPreset("Keep", QRect(10, 20, 640, 480));
    openDialog();
    // A different area is drawn first, so that cancelling has something to throw away.
    GwPrintResolution *bar = drawArea({300, 300}, {700, 600});
    QVERIFY(bar);
    if (how == "close") {
        bar->findChild<QToolButton *>("btnCloseCustom")->click();
    } else {
        // The point 1000,900 lies outside the drawn area of 300,300 to 700,600. The click comes
        // first because xdotool sends the key to whichever window has the keyboard.
        QVERIFY(xdo({"mousemove", "1000", "900", "click", "1"}));
        QVERIFY(xdo({"key", "Escape"}));
    }
    QTRY_VERIFY(m_pDlg->isVisible());
    QVERIFY(!visibleTopLevel("DelmorraSelection"));
    QCOMPARE(area()->currentText(), QString("Custom(X:10,Y:20;640 x 480)"));
    // The rectangle behind the entry is checked too, as the text alone could be right over changed
    // data.
    QCOMPARE(area()->currentData().toRect(), QRect(10, 20, 640, 480));
}

void TstDlgPerset::switchingWithUnsavedEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("storedVolume"); // of the first preset
    // 100 is the volume a new preset starts with and 37 the edit made in the test, so the last
    // column tells whether the edit reached the first preset.
    QTest::newRow("Cancel brings the row back") << int(QMessageBox::Cancel) << 0 << 100;
    QTest::newRow("No discards") << int(QMessageBox::No) << 1 << 100;
    QTest::newRow("Yes saves") << int(QMessageBox::Yes) << 1 << 37;
}

void TstDlgPerset::switchingWithUnsavedEdits()
{
    QFETCH(int, answer);
    QFETCH(int, rowAfter);
    QFETCH(int, storedVolume);
    PersetInfo *first = addPreset("First");
    // 80 differs from both 100 and 37, so the slider value shows which preset is loaded.
    addPreset("Second")->nSpeakerVolume = 80;
    openDialog();
    QCOMPARE(list()->currentRow(), 0);
    auto *slider = child<QSlider>("sliderSound");
    slider->setValue(37);
    QVERIFY(child<QToolButton>("btnSavePerset")->isEnabled());

    QString question;
    answerMessage(QMessageBox::StandardButton(answer), &question);
    // The question opens inside this call, so its text is complete when the call returns.
    list()->setCurrentRow(1);
    QVERIFY(question.contains("Do you want to save this change?"));
    QTRY_COMPARE(list()->currentRow(), rowAfter);
    // The row is compared again once posted events have run, so a change of row that was queued
    // and comes late is caught.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(list()->currentRow(), rowAfter);
    QCOMPARE(slider->value(), rowAfter == 0 ? 100 : 80);
    QVERIFY(!child<QToolButton>("btnSavePerset")->isEnabled());
    // Checked in memory as well as in the file: after No or Cancel the edit must not linger in the
    // preset object.
    QCOMPARE(int(first->nSpeakerVolume), storedVolume);
    QCOMPARE(int(readBack(first->PersetUuid)->nSpeakerVolume), storedVolume);
    // Saving on the question does not make the preset the current one.
    QVERIFY(PersetRecord::instance()->getCurrentPreset() != first->PersetUuid);
}

void TstDlgPerset::failedSaveIsShownAndLosesNothing()
{
    PersetInfo *first = addPreset("First");
    openDialog();
    auto *slider = child<QSlider>("sliderSound");
    auto *save = child<QToolButton>("btnSavePerset");
    slider->setValue(37);

    // The preset folder cannot be written: a file stands in its place.
    const QString folder = PersetRecord::presetFolder();
    // Moving the folder aside keeps the preset files for later. A plain file at its path makes
    // writing below it fail for any user, while removed permissions would not stop root.
    QVERIFY(QDir().rename(folder, folder + ".away"));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString text;
    answerMessage(QMessageBox::Ok, &text);
    save->click();
    QVERIFY2(text.contains("could not be saved"), qPrintable(text));
    // The edit survives the failure: the button stays on and the slider keeps 37, so the user can
    // try again.
    QVERIFY(save->isEnabled());
    QCOMPARE(slider->value(), 37);

    // The file keeps its previous version, and saving again works.
    QVERIFY(QFile::remove(folder));
    // The blocking file has to be gone first, because QDir::rename fails when the target exists.
    QVERIFY(QDir().rename(folder + ".away", folder));
    QCOMPARE(int(readBack(first->PersetUuid)->nSpeakerVolume), 100);
    // No answer is armed this time: the save has to succeed without a message box, which would
    // block the click.
    save->click();
    QCOMPARE(int(readBack(first->PersetUuid)->nSpeakerVolume), 37);
    QVERIFY(!save->isEnabled());
}

void TstDlgPerset::renaming_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("free name") << "Gamma"
                               << "Gamma";
    QTest::newRow("taken name") << "Alpha"
                                << "Alpha(1)";
    // Delta and Delta(1) both exist, so the first free number is 2.
    QTest::newRow("taken twice") << "Delta"
                                 << "Delta(2)";
    // Trimmed, the input is empty, and the old name stays.
    QTest::newRow("blanks change nothing") << "   "
                                           << "Beta";
}

void TstDlgPerset::renaming()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    addPreset("Alpha");
    addPreset("Delta");
    addPreset("Delta(1)");
    PersetInfo *beta = addPreset("Beta");
    openDialog();
    // Rows follow the order of adding, so Beta, added fourth, is row 3.
    list()->setCurrentRow(3);
    answerRename(typed);
    child<QToolButton>("btnRename")->click();
    QCOMPARE(list()->item(3)->text(), name);
    QCOMPARE(list()->item(3)->toolTip(), name);
    QCOMPARE(readBack(beta->PersetUuid)->PersetName, name);
    QCOMPARE(PersetRecord::instance()->getPresetName(beta->PersetUuid), name);
}

void TstDlgPerset::deletingRows()
{
    addPreset("One");
    addPreset("Two");
    PersetInfo *three = addPreset("Three");
    // Worked out before the delete, since the preset must not be used after it.
    const QString threeFile = presetFile(three->PersetUuid);
    openDialog();
    list()->setCurrentRow(2);

    QString question;
    answerMessage(QMessageBox::No, &question);
    child<QToolButton>("btnDelete")->click();
    QVERIFY(question.contains("Are you sure to delete this preset?"));
    QCOMPARE(list()->count(), 3);

    answerMessage(QMessageBox::Yes);
    child<QToolButton>("btnDelete")->click();
    QCOMPARE(list()->count(), 2);
    // After the last row is deleted the selection goes to the first row, not to the neighbour at
    // row 1.
    QCOMPARE(list()->currentRow(), 0);
    QVERIFY(!QFile::exists(threeFile));

    for (int i = 0; i < 2; ++i) {
        // One armed answer serves one dialog, so each delete needs its own.
        answerMessage(QMessageBox::Yes);
        child<QToolButton>("btnDelete")->click();
    }
    QCOMPARE(list()->count(), 0);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QString("pageNoPreset"));
    QVERIFY(!child<QToolButton>("btnDelete")->isEnabled());
    QVERIFY(PersetRecord::instance()->getCustomPresets().isEmpty());
}

void TstDlgPerset::sourcesSwitchTheirControls()
{
    PersetInfo *info = addPreset("Sources");
    // These fields are set in memory before the window opens: microphone off, system sound on and
    // -1 for no watermark, which the button shows as (OFF).
    info->bCapture = false;
    info->bRender = true;
    info->nIndexWatermark = -1;
    openDialog();
    QVERIFY(!child<QCheckBox>("chbMicDenoise")->isEnabled());
    QVERIFY(!child<QSlider>("sliderMicrophone")->isEnabled());
    QVERIFY(child<QSlider>("sliderSound")->isEnabled());
    QCOMPARE(child<QPushButton>("btnWatermark")->text(), QString("Record Watermark (OFF)"));

    // In both source boxes entry 0 switches the source off and entry 1 switches it on; the
    // controls of that source follow.
    child<QComboBox>("cmbPersetMic")->setCurrentIndex(1);
    QVERIFY(child<QCheckBox>("chbMicDenoise")->isEnabled());
    QVERIFY(child<QSlider>("sliderMicrophone")->isEnabled());
    child<QComboBox>("cmbPersetSound")->setCurrentIndex(0);
    QVERIFY(!child<QSlider>("sliderSound")->isEnabled());

    child<QCheckBox>("chbMicDenoise")->setChecked(true);
    child<QToolButton>("btnSavePerset")->click();
    auto stored = readBack(info->PersetUuid);
    QVERIFY(stored->bCapture);
    QVERIFY(!stored->bRender);
    QVERIFY(stored->bMicNoise);
    // The one denoise box sets two stored fields, bMicNoise and bUseAEC.
    QVERIFY(stored->bUseAEC);
}

void TstDlgPerset::escapeAsksBeforeClosing()
{
    addPreset("Open");
    openDialog();
    child<QSlider>("sliderSound")->setValue(12);
    // Cancel leaves the edit unsaved, so the second Escape asks again.
    answerMessage(QMessageBox::Cancel);
    QTest::keyClick(m_pDlg, Qt::Key_Escape);
    QVERIFY(m_pDlg->isVisible());

    // Created after the cancelled attempt, so it counts only the real closing.
    QSignalSpy finished(m_pDlg, &QDialog::finished);
    answerMessage(QMessageBox::No);
    QTest::keyClick(m_pDlg, Qt::Key_Escape);
    QVERIFY(!m_pDlg->isVisible());
    QCOMPARE(finished.count(), 1);
    // 0 is QDialog::Rejected, the result of leaving without applying.
    QCOMPARE(finished.first().first().toInt(), 0);
}

void TstDlgPerset::longWatermarkNameIsElidedInTheMiddle()
{
    // Four times 35 characters less the trailing blank makes 139, too long for the button.
    const QString name = QString("Company logo with a very long name ").repeated(4).trimmed();
    PersetInfo *info = addPreset("Marked");
    info->nIndexWatermark = WaterMarkDataManage::instance()->addWaterMark(name);
    openDialog();
    auto *button = child<QPushButton>("btnWatermark");
    QCOMPARE(button->toolTip(), name + " (ON)");
    // The ellipsis stands in the middle, so both the start of the name and the (ON) state remain
    // readable; the tooltip has the full text.
    QVERIFY(button->text().contains(QChar(0x2026)));
    QVERIFY(button->text().startsWith("Company"));
    QVERIFY(button->text().endsWith("(ON)"));
}

void TstDlgPerset::wheelOverACombinationBoxChangesNothing()
{
    // Sound on selects entry 1, which leaves entry 0 for an upward wheel step to reach. Starting
    // at 0, the test would pass even if the wheel worked.
    addPreset("Wheel")->bRender = true;
    openDialog();
    auto *sound = child<QComboBox>("cmbPersetSound");
    QCOMPARE(sound->currentIndex(), 1);
    // An angle of 120 is one notch upward.
    QWheelEvent wheel(QPointF(5, 5), sound->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(sound, &wheel);
    QCOMPARE(sound->currentIndex(), 1);
    QVERIFY(!child<QToolButton>("btnSavePerset")->isEnabled());
}

QTEST_MAIN(TstDlgPerset)
#include "tst_DlgPerset.moc"
