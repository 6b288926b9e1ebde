#pragma once

#include <QString>
#include <QVector>

// One sticker: its group (the folder it lies in) and its file.
struct SCfg_Item
{
    QString strGroup;
    QString strPath;
};

// The catalogue of stickers beside the program: Resource/emoji, one folder
// per group, every regular file in it a sticker. Scanned once per process.
class EmojiMgr
{
public:
    static EmojiMgr *instance();

    // Scans the sticker folder on the first call; later calls do nothing.
    void load();
    bool isLoaded() const { return m_bLoaded; }
    const QVector<SCfg_Item> &items() const { return m_items; }
    // The first sticker whose file path is exactly strPath, or null.
    const SCfg_Item *findItem(const QString &strPath) const;

    // The stickers under a root folder: groups and files each in
    // case-sensitive name order; no other folder depth, no hidden files.
    static QVector<SCfg_Item> scan(const QString &strRoot);

private:
    EmojiMgr() = default;

    QVector<SCfg_Item> m_items;
    bool m_bLoaded = false;
};
