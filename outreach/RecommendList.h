#pragma once

#include "outreach/RecommendItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The process-wide list of recommended products. It is always built from
// the cached feed (or the copy shipped with the program when there is no
// cache); building it starts a refresh of the cache in the background, which
// the next list built will show, so a list on screen never changes.
class RecommendList
{
public:
    // Built on first use (and the refresh started).
    static RecommendList *instance();
    // Deletes the list; the next instance() reads the cache again.
    static void release();

    const QList<RecommendItem *> &items() const { return m_lstItems; }

    // "recommend.xml" in the output temporary folder, and the shipped copy.
    static QString cacheFilePath();
    static QString defaultFilePath();

    // The products of a feed, for these languages and bitness; empty for a
    // feed that is malformed or beyond the bounds below. Owned by the caller.
    static QList<RecommendItem *> parseFeed(const QByteArray &data, const QStringList &lstLanguages, bool b64Bit);
    // Whether the text is a feed this reader accepts (well formed, within
    // the bounds), even one without products.
    static bool isAcceptableFeed(const QByteArray &data);

    // A feed file is never larger than this, nor does it name more products.
    static const qint64 kMaxFeedBytes = 4 * 1024 * 1024;
    static const int kMaxProducts = 50;

private:
    RecommendList() = default;
    ~RecommendList();
    void loadCache();

    QList<RecommendItem *> m_lstItems;
    static RecommendList *s_pInstance;
};
