/*
 * Builds a frameless popup hint whose text names the current panel hotkey, and keeps it hung from
 * an anchor point. setShowPos only stores that point and resizeEvent does the moving, so the
 * anchor has to be set before the resize that comes with showing.
 */
#include "recording/ui/DlgTrayHelp.h"

#include "ui_DlgTrayHelp.h"

#include "Framework/YkResourceMgr.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "uikit/UiKitZoom.h"

DlgTrayHelp::DlgTrayHelp(QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::DlgTrayHelp)
{
    m_pUi->setupUi(this);
    // The form is laid out at 100 %; its text grows with the display zoom.
    UiKitZoom::zoomForm(this);
    resize(YkResourceMgr::zoomedPixels(size()));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ensurePolished();
    const QKeySequence keyPanel = HotkeyManage::instance()->getHotkey(HotKeyPanel);
    m_pUi->lblHint->setText(tr("The recording panel will be minimized to the system tray. You can reopen it from the "
                               "system tray or open it with shortcuts [%1].")
                                .arg(keyPanel.toString(QKeySequence::NativeText)));
    connect(m_pUi->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

DlgTrayHelp::~DlgTrayHelp()
{
    delete m_pUi;
}

void DlgTrayHelp::setShowPos(const QPoint &ptGlobal)
{
    m_ptShow = ptGlobal;
}

void DlgTrayHelp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The skin's shift is scaled by the zoom factor: anchor x 1000, width 300, shift 10 and factor
    // 1.5 put the left edge at 1000 - 300 + 15 = 715.
    const int nShift = int(m_nMoveRight * YkResourceMgr::getZoomDPI());
    move(m_ptShow.x() - width() + nShift, m_ptShow.y());
}
