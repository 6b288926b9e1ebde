/*
 * Builds the bubble from its form and fills the label: with the constructor's text, or the form's
 * own if that is empty, or later with the lost-window message, whose link click is passed on as a
 * signal.
 */
#include "uikit/TopMostHintDlg.h"

#include "uikit/UiKitZoom.h"
#include "ui_TopMostHintDlg.h"

TopMostHintDlg::TopMostHintDlg(QString text, QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::TopMostHintDlg)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pUi->setupUi(this);
    // Has to follow setupUi, which creates the widgets and limits it scales.
    UiKitZoom::zoomForm(this);
    if (!text.isEmpty()) {
        m_pUi->label->setText(text);
    }
}

TopMostHintDlg::~TopMostHintDlg()
{
    delete m_pUi;
}

void TopMostHintDlg::setWindowLostText()
{
    // The link only signals; its target is a placeholder that is never opened.
    m_pUi->label->setText(
        tr("Detected that the window you want to record doesn't exist. <a href=\"%1\">Please click "
           "here to restore the window automatically for recording normally</a>. You also can "
           "click the Stop icon to stop recording and export the recording file.")
            .arg(QStringLiteral("https://restore.window.invalid/")));
    m_pUi->label->setOpenExternalLinks(false);
    // Unique, so that setting the message again does not make one click emit twice.
    connect(
        m_pUi->label, &QLabel::linkActivated, this, &TopMostHintDlg::sgLinkActivated, Qt::UniqueConnection);
}
