// The standard message boxes.
#include "app/Utils.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "devices/DeviceManager.h"
#include "outreach/FeedBackDialog.h"
#include "uikit/DlgGuide.h"

namespace {

// Set for as long as showErrorReportBox() has something open. The modal boxes run their own event
// loop, so a second report can arrive before the first call has returned.
bool g_bReportBoxOpen = false;

QString tr(const char *text)
{
    return QCoreApplication::translate("Utils", text);
}

std::unique_ptr<YkMessageBox> makeBox(QWidget *parent, bool stayOnTop, const QString &text, int icon)
{
    auto box = std::make_unique<YkMessageBox>(parent, stayOnTop);
    box->setMsgTitle(YkProductInfo::instance()->productName(QString()));
    box->setLabelInfo(text);
    box->setIcon(icon);
    return box;
}

// The display the program records, right and bottom inclusive.
QRect currentDisplayRect()
{
    QRect rect;
    DeviceManager::instance()->getCurDisplayRect(rect);
    return rect;
}

// Returns 1 when the guide is accepted and 0 however else it ends; showErrorReportBox() hands this
// on unchanged.
int runGuide(int type, const QString &helpLink)
{
    DlgGuide guide(type, helpLink, nullptr);
    guide.setModal(true);
    guide.show();
    // Centred only after show(), so that width() and height() are those of the laid-out window.
    // With a display from 0 to 1919 and a guide 400 wide, x is 959 - 200 = 759.
    const QRect display = currentDisplayRect();
    guide.move((display.left() + display.right()) / 2 - guide.width() / 2,
        (display.top() + display.bottom()) / 2 - guide.height() / 2);
    return guide.exec() == QDialog::Accepted ? 1 : 0;
}

void openFeedbackFromLink(QWidget *parent)
{
    FeedBackDialog dialog(parent);
    dialog.setModal(true);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    dialog.show();
    dialog.exec();
}

int runReportBox(QWidget *parent, int type, const QString &text)
{
    // The link target is a dummy: external opening is switched off below, and the handler ignores
    // the address and opens the feedback dialog.
    const QString label = text + "<a href= '123' >" + tr("Report error message") + "</a>";
    auto box = makeBox(parent, true, label, 6);
    if (type == 6) {
        // For type 6 the button roles are swapped against their labels: Ok reads "Cancel" and the
        // Cancel button reads "Retry". Hence a Cancel answer is returned as 4 (retry) and all else
        // as 2.
        if (QPushButton *ok = box->button(QMessageBox::Ok))
            ok->setText(tr("Cancel"));
        box->addButton(tr("Retry"), QMessageBox::Cancel);
    } else {
        box->setButtons(QMessageBox::Ok);
    }
    box->setDefaultButton(QMessageBox::Ok);
    if (QLabel *info = box->findChild<QLabel *>("labelinfo")) {
        info->setOpenExternalLinks(false);
        // Queued, so the feedback dialog opens from the event loop and not inside the label's own
        // mouse handling. The box as context ends the connection with it.
        QObject::connect(
            info, &QLabel::linkActivated, box.get(),
            [parent](const QString &) { openFeedbackFromLink(parent); }, Qt::QueuedConnection);
    }
    return box->exec() == QMessageBox::Cancel ? 4 : 2;
}

} // namespace

int showMessageWithButton(QWidget *parent, const QString &text, const QString &buttonText)
{
    auto box = makeBox(parent, false, text, 2);
    if (QPushButton *ok = box->button(QMessageBox::Ok))
        ok->setText(buttonText);
    return box->exec();
}

int topWarning(QWidget *parent, const QString &text, bool withCancel)
{
    Log("Utils", 1, "topWarning err  %s", text.toLocal8Bit().constData());
    auto box = makeBox(parent, true, text, 2);
    box->setButtons(withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    // Closed without a button (title bar, Escape, the program asked to end)
    // answers Cancel, so that a caller asking again stops.
    if (withCancel)
        box->setEscapeButton(QMessageBox::Cancel);
    return box->exec();
}

// The type picks the window: below 4 the guide (result 0 or 1), 4 a plain box with the help link
// (2), above 4 the report box (2 or 4). A call while one is open returns 3 and shows nothing.
// Every path after the flag is set must reach the line that clears it, or later reports would all
// get 3.
int showErrorReportBox(QWidget *parent, int type, const QString &text)
{
    if (g_bReportBoxOpen)
        return 3;
    g_bReportBoxOpen = true;
    int result = 2;
    const QString helpLink
        = "<a href=\"" + YkProductInfo::instance()->pageUrlOf("Win10SetPrivacyHelp").toString(QUrl::FullyEncoded)
        + "\">" + tr("Get More Help ");
    if (type == 4) {
        auto box = makeBox(parent, true, text + helpLink, 2);
        box->setDefaultButton(QMessageBox::Ok);
        box->exec();
    } else if (type < 4) {
        result = runGuide(type, helpLink);
    } else {
        result = runReportBox(parent, type, text);
    }
    g_bReportBoxOpen = false;
    return result;
}
