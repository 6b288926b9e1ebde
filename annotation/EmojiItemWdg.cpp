/*
 * Shows one sticker and turns a mouse release on its background frame into a choice. The event
 * filter catches the release and calls onItemClicked, which moves the checked mark through the
 * shared slot and then emits the item. The mark moves only once both setItem and setDelegate have
 * supplied their pointers.
 */
#include "annotation/EmojiItemWdg.h"

#include "annotation/EmojiItemSubwdgt_Preview.h"
#include "annotation/core/EmojiMgr.h"

#include <QEvent>
#include <QVariant>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QVBoxLayout *plainColumn(QWidget *pOwner, const char *pszName)
{
    auto *pLayout = new QVBoxLayout(pOwner);
    pLayout->setObjectName(pszName);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pLayout;
}
} // namespace

EmojiItemWdg::EmojiItemWdg(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("EmojiItemWdg");
    resize(153, 116);
    setFrameShape(QFrame::NoFrame);
    setProperty("IsChecked", QVariant(false));
    m_pBg = new QFrame(this);
    m_pBg->setObjectName("EmojiItemWdgBg");
    m_pBg->setFrameShape(QFrame::NoFrame);
    plainColumn(this, "verticalLayout")->addWidget(m_pBg);
    auto *pStack = new QStackedWidget(m_pBg);
    pStack->setObjectName("stackedWidget");
    plainColumn(m_pBg, "verticalLayout_4")->addWidget(pStack);
    auto *pPage = new QWidget(pStack);
    pPage->setObjectName("pageShow");
    pStack->addWidget(pPage);
    m_pShow = new EmojiItemSubwdgt_Preview(pPage);
    m_pShow->setObjectName("frmShow");
    m_pShow->setStyleSheet(QString());
    plainColumn(pPage, "verticalLayout_3")->addWidget(m_pShow);
    m_pBg->installEventFilter(this);
    // A press on the picture counts as one on the cell: the picture lets
    // mouse events through to the frame behind it.
    m_pShow->setAttribute(Qt::WA_TransparentForMouseEvents);
}

EmojiItemWdg::~EmojiItemWdg()
{
    // The shared slot never keeps a cell that is gone.
    if (m_ppChecked && *m_ppChecked == this)
        *m_ppChecked = nullptr;
}

void EmojiItemWdg::setItem(const SCfg_Item *pItem)
{
    // The item is borrowed and never deleted here. Null empties the picture and makes the cell
    // ignore releases.
    m_pItem = pItem;
    m_pShow->setImagePath(pItem ? pItem->strPath : QString());
}

bool EmojiItemWdg::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pItem && watched == m_pBg && event->type() == QEvent::MouseButtonRelease) {
        onItemClicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void EmojiItemWdg::onItemClicked()
{
    // The slot is public, so it can be called on a hidden cell; that chooses nothing.
    if (!isVisible())
        return;
    setCheckedWidget(this);
    emit sigEmojiItemClicked(m_pItem);
}

void EmojiItemWdg::setChecked(bool bChecked)
{
    // A style sheet does not follow a changed dynamic property by itself, so the cell is
    // unpolished and polished again.
    setProperty("IsChecked", QVariant(bChecked));
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void EmojiItemWdg::setCheckedWidget(EmojiItemWdg *pCell)
{
    if (!m_pItem || !m_ppChecked)
        return;
    // The old cell is cleared first. If it is pCell itself, it goes off and on again and ends
    // checked; a null pCell leaves no cell checked.
    if (*m_ppChecked)
        (*m_ppChecked)->setChecked(false);
    *m_ppChecked = pCell;
    if (pCell)
        pCell->setChecked(true);
}
