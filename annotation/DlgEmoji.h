#pragma once

#include <QDialog>
#include <QPoint>

struct SCfg_Item;
class emojilistview;

// The sticker picker of one group: a frameless pop-up that keeps its
// top-right corner on an anchor point. A click on a cell reports its file;
// a click outside or Esc closes it with nothing chosen.
class DlgEmoji : public QDialog
{
    Q_OBJECT
public:
    DlgEmoji(const QString &strGroup, QWidget *parent = nullptr);

    QString group() const { return m_strGroup; }
    void setSelectedPath(const QString &strPath);
    void setAnchorPoint(const QPoint &point);
    emojilistview *listView() const { return m_pList; }

signals:
    void sgEmojiPathChanged(QString strPath);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onItemClicked(const SCfg_Item *pItem);

    QString m_strGroup;
    QPoint m_ptAnchor;
    emojilistview *m_pList;
};
