/*
 * Fills the click-sound list from the wav folder and keeps one row checked. m_pChecked and
 * m_pCheckedItem name that row and its item, and must change together. A row's press moves the
 * check, is reported to the owner and then plays the sound.
 */
#include "watermark/MouseEffectListWidget.h"
#include "watermark/PopupListFrame.h"

#include "watermark/MouseEffectListItem.h"

#include "Framework/YkFileUtils.h"
#include "Framework/YkResourceMgr.h"
#include "os/SoundPlayer.h"
#include "uikit/TransientScrollBar.h"
#include "Utility/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

MouseEffectListWidget::MouseEffectListWidget(QWidget *parent)
    : QListWidget(parent)
{
    m_pScrollBars = new TransientScrollBar(this, this, 1);
    connect(this, &QListWidget::itemSelectionChanged, this, &MouseEffectListWidget::onSelectionChanged);
}

QString MouseEffectListWidget::soundFolder()
{
    return YkFileUtils::makeOSLikePath(YkResourceMgr::instance()->resourcesPath() + "/wav");
}

MouseEffectListItem *MouseEffectListWidget::rowAt(int n) const
{
    return qobject_cast<MouseEffectListItem *>(itemWidget(item(n)));
}

void MouseEffectListWidget::loadEffectList(const QString &strCurrentPath)
{
    // Reset before clear(), which deletes the rows and may signal a selection change:
    // onSelectionChanged must find no old item to return to.
    m_pChecked = nullptr;
    m_pCheckedItem = nullptr;
    clear();
    const QDir dir(soundFolder());
    if (!dir.exists())
        return;
    // "None" takes index 0 and an empty path, and the files follow by name from 1, so two sounds
    // get 1 and 2. Without the folder the list stays empty.
    addListItem(0, tr("None"), strCurrentPath.isEmpty(), QString());
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    int n = 1;
    for (const QFileInfo &file : files) {
        const QString name = QCoreApplication::translate("Mouse_Effect", file.completeBaseName().toUtf8().constData());
        addListItem(n++, name, strCurrentPath == file.absoluteFilePath(), file.absoluteFilePath());
    }
}

void MouseEffectListWidget::addListItem(const QVariant &value, const QString &strName, bool bChecked, const QString &strPath)
{
    auto *row = new MouseEffectListItem;
    row->setData(value);
    row->setItemInfo(strName, bChecked, strPath);
    QListWidgetItem *item = PopupListFrame::addRow(this, row, m_listViewItemSize);
    if (bChecked) {
        if (m_pChecked)
            m_pChecked->setChecked(false);
        // Both are set before setCurrentItem, whose selection change would otherwise make
        // onSelectionChanged go back to an earlier checked row.
        m_pChecked = row;
        m_pCheckedItem = item;
        setCurrentItem(item);
        row->setChecked(true);
    }
    connect(row, &MouseEffectListItem::sigListItemClicked, this,
        &MouseEffectListWidget::onPopViewCheckboxListItemClicked);
}

void MouseEffectListWidget::onSelectionChanged()
{
    // Selecting by keyboard or mouse does not choose a sound: the current row returns to the
    // checked one.
    if (m_pCheckedItem && currentItem() != m_pCheckedItem)
        setCurrentItem(m_pCheckedItem);
}

void MouseEffectListWidget::onPopViewCheckboxListItemClicked(MouseEffectListItem *row)
{
    if (!row)
        return;
    // The old row is unchecked first, so pressing the row that is already checked leaves it
    // checked.
    if (m_pChecked)
        m_pChecked->setChecked(false);
    row->setChecked(true);
    m_pChecked = row;
    for (int i = 0; i < count(); ++i) {
        if (rowAt(i) == row)
            m_pCheckedItem = item(i);
    }
    onSelectionChanged();
    // The handler may close the pop-up and rebuild the rows.
    const QString path = row->getPath();
    emit sigPopViewListItemClicked(row->data().toInt(), row->getName(), path);
    // Uses the copied path, since the row may be gone by now; "None" has an empty one and stays
    // silent.
    if (!path.isEmpty()) {
        Log("MouseEffectListWidget", 1, "ready PlaySound");
        SoundPlayer::instance()->play(path);
        Log("MouseEffectListWidget", 1, "end PlaySound");
    }
}

bool MouseEffectListWidget::event(QEvent *event)
{
    // The list handles the event first, so the scroll bars follow its updated state.
    const bool bHandled = QListWidget::event(event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Resize:
        m_pScrollBars->transientScrollCustom(event);
        break;
    default:
        break;
    }
    return bHandled;
}
