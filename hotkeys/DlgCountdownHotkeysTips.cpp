/*
 * Fills a small three-column panel with the start/stop and pause/resume keys and whether each is
 * taken. The constructor builds the labels once and keeps pointers to the four that change;
 * fillRows writes them, at construction and again on each setOccupied. Key texts come from
 * HotkeyManage at every fill, while the occupied actions come from the caller. Whether the screen
 * is composited is read once, and that answer decides both the window's translucency and whether
 * resizeEvent cuts a mask.
 */
#include "hotkeys/DlgCountdownHotkeysTips.h"

#include "hotkeys/HotkeyManage.h"

#include "Framework/YkResourceMgr.h"
#include "os/DesktopComposition.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainterPath>
#include <QVariant>
#include <QRegion>
#include <QVBoxLayout>

namespace {
// The radius of the panel's corners in the skins.
constexpr int kCornerRadius = 8;

// The column picks the alignment from a three-entry array, so it must be 0 to 2. The grid's parent
// widget owns the label, so the grid must already be set on a widget.
QLabel *addLabel(QGridLayout *pGrid, int row, int column, const QString &name, const QString &text)
{
    auto *pLabel = new QLabel(text, pGrid->parentWidget());
    pLabel->setObjectName(name);
    const Qt::Alignment align[] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};
    pLabel->setAlignment(align[column] | Qt::AlignVCenter);
    pGrid->addWidget(pLabel, row, column);
    return pLabel;
}
} // namespace

DlgCountdownHotkeysTips::DlgCountdownHotkeysTips(const QList<int> &occupied, QWidget *parent)
    : QDialog(parent)
    , m_lstOccupied(occupied)
{
    setObjectName(QStringLiteral("DlgCountdownHotkeysTips"));
    // Without a compositing manager nothing blends a see-through window with
    // the screen (its clear corners would show black): the panel is cut to
    // its rounded shape instead, and the skin gives it a solid back.
    m_bBlended = DesktopComposition::instance()->isEnabled();
    // Set before ensurePolished below, so that a skin rule selecting on this property finds its
    // value at the first polish.
    setProperty("blended", m_bBlended);
    resize(321, 98);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto *pContent = new QFrame(this);
    pContent->setObjectName(QStringLiteral("frmcontent"));
    pLayout->addWidget(pContent);
    auto *pGrid = new QGridLayout(pContent);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    addLabel(pGrid, 0, 0, QStringLiteral("lblTitle1"), tr("Control"));
    addLabel(pGrid, 0, 1, QStringLiteral("lblTitle2"), tr("Hotkey"));
    addLabel(pGrid, 0, 2, QStringLiteral("lblTitle3"), tr("State"));
    addLabel(pGrid, 1, 0, QStringLiteral("lblStart"), tr("Start/Stop Recording:"));
    m_pStartKey = addLabel(pGrid, 1, 1, QStringLiteral("lblStartKey"), QString());
    m_pStartState = addLabel(pGrid, 1, 2, QStringLiteral("lblStartState"), QString());
    addLabel(pGrid, 2, 0, QStringLiteral("lblPause"), tr("Pause/Resume Recording:"));
    m_pPauseKey = addLabel(pGrid, 2, 1, QStringLiteral("lblPauseKey"), QString());
    m_pPauseState = addLabel(pGrid, 2, 2, QStringLiteral("lblPauseState"), QString());
    ensurePolished();
    // Frameless and on top; it never takes the focus or the mouse from the
    // window the user is about to record.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
        | Qt::WindowTransparentForInput);
    if (m_bBlended)
        setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    fillRows();
}

void DlgCountdownHotkeysTips::setOccupied(const QList<int> &occupied)
{
    m_lstOccupied = occupied;
    fillRows();
}

void DlgCountdownHotkeysTips::fillRows()
{
    fillRow(HotKeyStop, m_pStartKey, m_pStartState);
    fillRow(HotKeyPause, m_pPauseKey, m_pPauseState);
}

DlgCountdownHotkeysTips::~DlgCountdownHotkeysTips() = default;

void DlgCountdownHotkeysTips::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_bBlended)
        return;
    const qreal fRadius = YkResourceMgr::zoomedPixels(kCornerRadius);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), fRadius, fRadius);
    // A mask is a fixed shape, so it is cut anew for each size. QRegion takes integer points,
    // hence the rounding by toPolygon.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

// Text and enabled state are set together from one test: with just HotKeyPause in the list, the
// pause row reads "Occupied" and is enabled, while the start row reads "Normal" and is disabled.
void DlgCountdownHotkeysTips::fillRow(int action, QLabel *pKey, QLabel *pState)
{
    pKey->setText(HotkeyManage::instance()->getHotkey(action).toString(QKeySequence::PortableText));
    const bool bOccupied = m_lstOccupied.contains(action);
    pState->setText(bOccupied ? tr("Occupied") : tr("Normal"));
    pState->setEnabled(bOccupied);
}
