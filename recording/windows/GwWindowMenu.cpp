/*
 * Fills the menu with one button for each listed window and turns clicks into signals. refresh()
 * takes the engine's list for the current mode, drops the program's own windows, the taskbar and
 * the desktop, and has createItem() build a button for each of the rest. The button carries its
 * window and title in a property, which the click handlers read back through sender(), so no table
 * from button to window is kept. m_hSelected outlives the buttons, so a rebuilt selection list
 * checks the same window again.
 */
#include "recording/windows/GwWindowMenu.h"

#include "ui_GwWindowMenu.h"

#include "recording/windows/WindowText.h"

#include "engine/EngineApi.h"
#include "os/WindowSystem.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTimer>

namespace {
const char *const kTrayClass = "Shell_TrayWnd";
const char *const kDesktopClass = "Progman";
const char *const kHandleProperty = "HWND";
} // namespace

GwWindowMenu::GwWindowMenu(QWidget *parent, bool exclusionMode)
    : QFrame(parent)
    , m_pUi(new Ui::GwWindowMenu)
    , m_bExclusionMode(exclusionMode)
{
    WindowsInfo::registerMetaType();
    m_pUi->setupUi(this);
    // winId() creates the parent's native window if there is none yet, so the handle is known
    // before refresh() below filters by it.
    m_hOwner = parent ? ScWindow(parent->winId()) : 0;
    m_pUi->verticalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    refresh();
}

GwWindowMenu::~GwWindowMenu()
{
    delete m_pUi;
}

void GwWindowMenu::showEvent(QShowEvent *event)
{
    // The rebuild runs from the event loop 10 ms later, not inside the show event.
    QTimer::singleShot(10, this, &GwWindowMenu::refresh);
    QFrame::showEvent(event);
}

bool GwWindowMenu::isOwnWindow(ScWindow hWindow) const
{
    // The owner, the menu, and the top-level windows that hold them.
    const QWidget *pOwner = parentWidget();
    const QList<const QWidget *> lstOwn{pOwner, pOwner ? pOwner->window() : nullptr, this, window()};
    if (hWindow == m_hOwner)
        return true;
    for (const QWidget *pWidget : lstOwn) {
        // internalWinId() is 0 for a widget without a native window of its own; winId() would
        // create one just by being asked.
        if (pWidget && pWidget->internalWinId() && ScWindow(pWidget->internalWinId()) == hWindow)
            return true;
    }
    return false;
}

QWidget *GwWindowMenu::createItem(ScWindow window, const QString &strClass, const QString &strTitle)
{
    QAbstractButton *pItem = m_bExclusionMode ? static_cast<QAbstractButton *>(new QCheckBox)
                                              : static_cast<QAbstractButton *>(new QRadioButton);
    // Leaves 55 pixels, times the zoom, for what is not text: a 300 wide menu gives 245 up to zoom
    // 1.25 and 217 at 1.5.
    const int nTextWidth = int(width() - 55 * WindowText::zoom(true));
    const QFontMetrics metrics(pItem->font());
    const QString strClassPart = QStringLiteral("\"%1\" ").arg(strClass);
    // A check box without a title still has to be told apart, so window 0x1a2b reads "unknown
    // 0x00001a2b". Radio buttons keep the blank title.
    if (m_bExclusionMode && WindowText::isBlank(strTitle)) {
        const QString strHex = WindowText::hexHandle(window);
        pItem->setText(QStringLiteral("unknown ") + strHex);
        pItem->setToolTip(WindowText::plainToolTip(strHex + QLatin1Char(' ') + strClassPart));
    } else {
        pItem->setText(metrics.elidedText(strTitle, Qt::ElideMiddle, nTextWidth));
        pItem->setToolTip(WindowText::plainToolTip(strClassPart + strTitle));
    }
    pItem->setObjectName(QStringLiteral("chbWindows"));
    pItem->setProperty(kHandleProperty, QVariant::fromValue(WindowsInfo{window, strTitle}));
    if (m_bExclusionMode) {
        connect(pItem, &QAbstractButton::clicked, this, &GwWindowMenu::onExclusionClicked);
        // setChecked() does not emit clicked, so showing the engine's state here sends no
        // windowStateChange.
        pItem->setChecked(scIsWindowExcluded(window) != 0);
    } else {
        connect(pItem, &QAbstractButton::clicked, this, &GwWindowMenu::onSelectionClicked);
        pItem->setChecked(window == m_hSelected);
    }
    return pItem;
}

void GwWindowMenu::refresh()
{
    QList<QWidget *> &lstItems = m_bExclusionMode ? m_lstCheckItems : m_lstRadioItems;
    for (QWidget *pItem : lstItems) {
        m_pUi->verticalLayout->removeWidget(pItem);
        pItem->hide();
        // deleteLater() frees the button only once control is back in the event loop, so it is
        // taken out of the layout and hidden first and the old entries vanish at once.
        pItem->deleteLater();
    }
    lstItems.clear();
    EngineObjectPtr<CWindowList> list
        = m_bExclusionMode ? scGetExcludableWindowList() : scGetRecordableWindowList();
    // The old buttons are already gone, so without a list the menu stays empty.
    if (!list)
        return;
    WindowSystem *pWindows = WindowSystem::instance();
    for (int i = 0; i < list->Count(); ++i) {
        const ScWindow window = list->At(i);
        if (isOwnWindow(window))
            continue;
        const QString strClass = pWindows->windowClass(WId(window)).left(255);
        if (strClass == QLatin1String(kTrayClass) || strClass == QLatin1String(kDesktopClass))
            continue;
        const QString strTitle = WindowText::engineTitle(window);
        QWidget *pItem = createItem(window, strClass, strTitle);
        pItem->setParent(m_pUi->scrollAreaWidgetContents);
        m_pUi->verticalLayout->addWidget(pItem);
        pItem->show();
        lstItems.append(pItem);
    }
}

void GwWindowMenu::onExclusionClicked(bool bChecked)
{
    const WindowsInfo info = sender()->property(kHandleProperty).value<WindowsInfo>();
    emit windowStateChange(info.hWnd, bChecked);
}

void GwWindowMenu::onSelectionClicked(bool bChecked)
{
    const WindowsInfo info = sender()->property(kHandleProperty).value<WindowsInfo>();
    m_hSelected = info.hWnd;
    emit windowSelect(info, bChecked);
}
