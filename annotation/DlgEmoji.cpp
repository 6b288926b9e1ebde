/*
 * Builds a frameless pop-up around one sticker list and places it by its top-right corner. The
 * constructor makes the widgets, polishes them, prepares the view and loads the group; a clicked
 * item comes back through onItemClicked and leaves as a path. setAnchorPoint only stores the point
 * and resizeEvent turns it into a position, so the anchor has to be set before the resize that
 * should use it.
 */
#include "annotation/DlgEmoji.h"

#include "annotation/core/EmojiMgr.h"
#include "annotation/emojilistview.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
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

// Polishes a widget and everything in it now, so that the style sheet's
// properties are in place before they are read.
void polishAll(QWidget *pWidget)
{
    pWidget->ensurePolished();
    for (QWidget *pChild : pWidget->findChildren<QWidget *>())
        pChild->ensurePolished();
}
} // namespace

DlgEmoji::DlgEmoji(const QString &strGroup, QWidget *parent)
    : QDialog(parent)
    , m_strGroup(strGroup)
{
    setObjectName("DlgEmoji");
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    QFrame *pClient = new QFrame(this);
    pClient->setObjectName("ykDialogExClient");
    plainColumn(this, "verticalLayout")->addWidget(pClient);
    m_pList = new emojilistview(pClient);
    m_pList->setObjectName("listView");
    m_pList->setFocusPolicy(Qt::WheelFocus);
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setFrameShadow(QFrame::Plain);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setLayoutMode(QListView::Batched);
    m_pList->setViewMode(QListView::IconMode);
    plainColumn(pClient, "verticalLayout_2")->addWidget(m_pList);

    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    polishAll(this);
    m_pList->initView();
    connect(m_pList, &emojilistview::sigEmojiItemClicked, this, &DlgEmoji::onItemClicked);
    EmojiMgr::instance()->load();
    m_pList->loadGroup(strGroup);
}

void DlgEmoji::onItemClicked(const SCfg_Item *pItem)
{
    // The path is read from the item, so a click without one is dropped.
    if (pItem)
        emit sgEmojiPathChanged(pItem->strPath);
}

void DlgEmoji::setSelectedPath(const QString &strPath)
{
    // An empty path or a file that is not there leaves the selection as it was.
    if (strPath.isEmpty() || !QFileInfo::exists(strPath))
        return;
    m_pList->selectPath(strPath);
}

void DlgEmoji::setAnchorPoint(const QPoint &point)
{
    m_ptAnchor = point;
}

void DlgEmoji::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The + 1 puts the last pixel column on the anchor: with the anchor at x = 500 and a width of
    // 400 the left edge is 101, and 101 + 400 - 1 = 500.
    QPoint ptTopLeft(m_ptAnchor.x() - width() + 1, m_ptAnchor.y());
    // Near a screen edge (the recording panel often sits at the bottom) the
    // pop-up is kept whole on the screen of its anchor.
    if (QScreen *pScreen = QGuiApplication::screenAt(m_ptAnchor)) {
        const QRect rcAvail = pScreen->availableGeometry();
        // The inner qMax keeps the upper bound from falling below the lower one when the pop-up is
        // wider than the screen; it then starts at the left edge.
        ptTopLeft.setX(qBound(rcAvail.left(), ptTopLeft.x(), qMax(rcAvail.left(), rcAvail.right() - width() + 1)));
        ptTopLeft.setY(qBound(rcAvail.top(), ptTopLeft.y(), qMax(rcAvail.top(), rcAvail.bottom() - height() + 1)));
    }
    move(ptTopLeft);
}
