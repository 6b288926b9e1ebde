/*
 * Builds a small help pop-up for an option and keeps it on its display. The type number picks the
 * texts at construction, and the window is then sized to fit them. Each resize checks the position
 * against the display rectangle, which comes from an installed provider or else from Qt's screen
 * list. The provider is shared by all bubbles.
 */
#include "uikit/DlgOptionHelp.h"

#include "ui_DlgOptionHelp.h"

#include <QGuiApplication>
#include <QScreen>

static DlgOptionHelp::DisplayRectProvider &displayRectProvider()
{
    static DlgOptionHelp::DisplayRectProvider s_provider;
    return s_provider;
}

void DlgOptionHelp::setDisplayRectProvider(DisplayRectProvider provider)
{
    displayRectProvider() = std::move(provider);
}

DlgOptionHelp::DlgOptionHelp(QWidget *parent, int helpType)
    : QDialog(parent, Qt::WindowFlags())
    , m_pUi(new Ui::DlgOptionHelp)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Style-sheet fonts and margins must be in place before initByType() sizes the window to its
    // text.
    ensurePolished();
    initByType(helpType);
}

DlgOptionHelp::~DlgOptionHelp()
{
    delete m_pUi;
}

void DlgOptionHelp::initByType(int type)
{
    switch (type) {
    case 0:
        m_pUi->labHelp1->setText(
            tr("After enabling Allow float panel captured, the float panel can be shown on the "
               "remote desktop or in the conference, but the float panel will be recorded."));
        m_pUi->labHelp2->hide();
        m_pUi->labHelp3->hide();
        m_pUi->labHelp4->clear();
        break;
    case 3:
        m_pUi->labHelp1->setText(
            tr("If the camera has too much noise, which makes the picture become unclear, "
               "please try to enable the camera denoise and adjust the level based on your "
               "needs. If the camera doesn\u2019t need to be denoised, enabling the camera "
               "denoise will result in an abnormal picture. Please enable the camera denoise or "
               "not based on the actual picture of the camera."));
        m_pUi->labHelp2->hide();
        m_pUi->labHelp3->hide();
        m_pUi->labHelp4->clear();
        break;
    default:
        m_pUi->labHelp1->setText(
            tr("Fixed Mode: when recording, the recording frame and the content are fixed."));
        m_pUi->labHelp2->setText(
            tr("Around Mouse: when recording, the recording frame and the content move around the mouse."));
        m_pUi->labHelp3->setText(
            tr("Follow Mouse: when recording, the recording frame and the content move "
               "automatically to ensure that the mouse is shown in the recording area."));
        m_pUi->labHelp4->setText(
            tr("You can use hotkeys to quickly switch to the corresponding recording mode."));
        // Type 2 adds the hotkey hint; other types that land here, such as 1, show the three modes
        // without it.
        m_pUi->labHelp4->setVisible(type == 2);
        break;
    }
    adjustSize();
}

void DlgOptionHelp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Qt holds back the resize event of a hidden window until it is shown, so the size set in the
    // constructor is first checked at the position the caller has moved the bubble to.
    keepOnScreen();
}

QRect DlgOptionHelp::displayRect() const
{
    if (displayRectProvider()) {
        return displayRectProvider()();
    }
    // Looked up by the bubble's top-left corner, which may lie on no screen at all.
    QScreen *pScreen = QGuiApplication::screenAt(pos());
    if (!pScreen) {
        pScreen = QGuiApplication::primaryScreen();
    }
    return pScreen ? pScreen->geometry() : QRect(0, 0, 1280, 720);
}

void DlgOptionHelp::keepOnScreen()
{
    // Compared with the display's own edges, so that a bubble on a display
    // that does not start at the desktop's origin stays on that display.
    const QRect rcDisplay = displayRect();
    int x = pos().x();
    int y = pos().y();
    // QRect::bottom() is top + height - 1, hence the + 1. On a 1920 by 1080 display at the origin,
    // a bubble 200 high at y 1000 would reach 1200, so it flips up by its own height to 800.
    if (y + height() > rcDisplay.bottom() + 1) {
        y -= height();
    }
    // Sideways it slides instead: 300 wide at x 1800 moves to 1620, flush with the right edge.
    if (x + width() > rcDisplay.right() + 1) {
        x = rcDisplay.right() + 1 - width();
    }
    move(x, y);
}
