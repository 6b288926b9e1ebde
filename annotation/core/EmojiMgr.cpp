#include "annotation/core/EmojiMgr.h"

#include "Framework/YkResourceMgr.h"

#include <QDir>
#include <QtGlobal>

namespace {
// Every sticker is a live cell in the picker: a folder stuffed with files
// must not freeze the pop-up.
constexpr int kMaxPerGroup = 500;
} // namespace

EmojiMgr *EmojiMgr::instance()
{
    static EmojiMgr s_mgr;
    return &s_mgr;
}

void EmojiMgr::load()
{
    if (m_bLoaded)
        return;
    m_items = scan(YkResourceMgr::instance()->resourcesPath() + "/emoji");
    m_bLoaded = true;
}

const SCfg_Item *EmojiMgr::findItem(const QString &strPath) const
{
    for (const SCfg_Item &item : m_items) {
        if (item.strPath == strPath)
            return &item;
    }
    return nullptr;
}

QVector<SCfg_Item> EmojiMgr::scan(const QString &strRoot)
{
    QVector<SCfg_Item> items;
    const QDir root(strRoot);
    if (!root.exists())
        return items;
    // Links are not followed out of the folder: only what lies in it counts.
    const QDir::Filters groupFilter = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QFileInfo &group : root.entryInfoList(groupFilter, QDir::Name)) {
        const QDir dir(group.filePath());
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
        if (files.size() > kMaxPerGroup)
            qWarning("EmojiMgr: %s holds %d files, only the first %d are offered", qPrintable(group.fileName()),
                int(files.size()), kMaxPerGroup);
        for (const QFileInfo &file : files.mid(0, kMaxPerGroup))
            items.append({group.fileName(), file.filePath()});
    }
    return items;
}
