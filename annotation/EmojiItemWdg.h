#pragma once

#include <QFrame>
#include <QMetaType>

struct SCfg_Item;
class EmojiItemSubwdgt_Preview;

// One sticker cell of the picker. A release of any mouse button on it
// chooses its sticker; at most one cell of a picker shows checked (the
// cells share one slot that holds the checked cell).
class EmojiItemWdg : public QFrame
{
    Q_OBJECT
public:
    explicit EmojiItemWdg(QWidget *parent = nullptr);
    ~EmojiItemWdg() override;

    void setItem(const SCfg_Item *pItem);
    const SCfg_Item *item() const { return m_pItem; }
    void setDelegate(EmojiItemWdg **ppCheckedSlot) { m_ppChecked = ppCheckedSlot; }
    void setCheckedWidget(EmojiItemWdg *pCell);

signals:
    void sigEmojiItemClicked(const SCfg_Item *pItem);

public slots:
    void onItemClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setChecked(bool bChecked);

    const SCfg_Item *m_pItem = nullptr;
    EmojiItemWdg **m_ppChecked = nullptr;
    QFrame *m_pBg;
    EmojiItemSubwdgt_Preview *m_pShow;
};
Q_DECLARE_METATYPE(EmojiItemWdg *)
