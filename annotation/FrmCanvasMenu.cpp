/*
 * Offers five checkable buttons and keeps the choice to one of them by hand, without a button
 * group. A click runs onElementSelect, which finds the entry by its sender, refuses the airbrush
 * in low-performance mode, or else checks that entry alone and emits its index. kEntries,
 * kToolTips and entryButton share one index order, so a change to one has to be made in all three.
 */
#include "annotation/FrmCanvasMenu.h"

#include "engine/EngineApi.h"
#include "uikit/SignalsTransfer.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct Entry
{
    const char *pszButton;
    const char *pszText;
    const char *pszStyle;
};
// In index order (tool id - 3).
const Entry kEntries[] = {
    {"btnEclips", QT_TRANSLATE_NOOP("FrmCanvasMenu", "Ellipse"), "Eclips"},
    {"btnArrow", QT_TRANSLATE_NOOP("FrmCanvasMenu", "Arrow"), "Arrow"},
    {"btnBrush", QT_TRANSLATE_NOOP("FrmCanvasMenu", "Pencil"), "Brush"},
    {"btnLine", QT_TRANSLATE_NOOP("FrmCanvasMenu", "Line"), "Line"},
    {"btnAirbrush", QT_TRANSLATE_NOOP("FrmCanvasMenu", "Airbrush"), "Airbrush"},
};
// These are places in kEntries, not tool ids: the pencil is entry 2 and tool id 5.
constexpr int kPencil = 2;
constexpr int kAirbrush = 4;
// The same words as the toolbar's own tooltips.
const char *const kToolTips[] = {QT_TRANSLATE_NOOP("GwColor", "Ellipse"), QT_TRANSLATE_NOOP("GwColor", "Arrow"),
    QT_TRANSLATE_NOOP("GwColor", "Pencil"), QT_TRANSLATE_NOOP("GwColor", "Line"),
    QT_TRANSLATE_NOOP("GwColor", "Airbrush")};
} // namespace

FrmCanvasMenu::FrmCanvasMenu(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("FrmCanvasMenu");
    resize(93, 140);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
    setWindowTitle(QString());
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setObjectName("verticalLayout");
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto make = [&](int nIndex) {
        auto *pButton = new QPushButton(tr(kEntries[nIndex].pszText), this);
        pButton->setObjectName(kEntries[nIndex].pszButton);
        pButton->setToolTip(pButton->text());
        pButton->setCheckable(true);
        pButton->setFocusPolicy(Qt::NoFocus);
        connect(pButton, &QPushButton::clicked, this, &FrmCanvasMenu::onElementSelect);
        return pButton;
    };
    btnEclips = make(0);
    btnArrow = make(1);
    btnBrush = make(2);
    btnLine = make(3);
    btnAirbrush = make(4);
    // The order on screen differs from the index order, so a button's place in the layout is not
    // its index.
    for (QPushButton *pButton : {btnBrush, btnEclips, btnLine, btnArrow, btnAirbrush})
        pLayout->addWidget(pButton);
}

QPushButton *FrmCanvasMenu::entryButton(int nIndex) const
{
    QPushButton *const buttons[] = {btnEclips, btnArrow, btnBrush, btnLine, btnAirbrush};
    return nIndex >= 0 && nIndex < 5 ? buttons[nIndex] : nullptr;
}

int FrmCanvasMenu::selectedIndex() const
{
    for (int i = 0; i < 5; ++i) {
        if (entryButton(i)->isChecked())
            return i;
    }
    return kPencil;
}

void FrmCanvasMenu::setSelectedIndex(int nIndex)
{
    for (int i = 0; i < 5; ++i)
        entryButton(i)->setChecked(false);
    // An index outside 0 to 4 finds no button and leaves all five unchecked.
    if (QPushButton *pButton = entryButton(nIndex))
        pButton->setChecked(true);
}

void FrmCanvasMenu::setAirbrushVisible(bool bVisible)
{
    btnAirbrush->setVisible(bVisible);
}

QString FrmCanvasMenu::styleValue(int nIndex)
{
    return nIndex >= 0 && nIndex < 5 ? QString::fromLatin1(kEntries[nIndex].pszStyle) : QString();
}

const char *FrmCanvasMenu::toolTipText(int nIndex)
{
    // The text comes back untranslated. It is marked under the GwColor context, so GwColor's own
    // tr() has to translate it.
    return nIndex >= 0 && nIndex < 5 ? kToolTips[nIndex] : "";
}

void FrmCanvasMenu::onElementSelect()
{
    // This value stands when the slot is called directly and no button is the sender.
    int nIndex = kPencil;
    for (int i = 0; i < 5; ++i) {
        if (sender() == entryButton(i))
            nIndex = i;
    }
    if (nIndex == kAirbrush && scIsHighPerformanceMode() == 0) {
        // The click has already toggled the button, so it is put back by hand. The other entries
        // are untouched and no shape is emitted.
        btnAirbrush->setChecked(false);
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
        return;
    }
    // A click on the entry already checked has just switched it off; this switches it on again.
    setSelectedIndex(nIndex);
    emit sigSelectShape(nIndex);
}
