#pragma once

#include <QFrame>

class EmojiPreviewFrm;

// The picture area of a sticker cell.
class EmojiItemSubwdgt_Preview : public QFrame
{
    Q_OBJECT
public:
    explicit EmojiItemSubwdgt_Preview(QWidget *parent = nullptr);
    void setImagePath(const QString &strPath);

private:
    EmojiPreviewFrm *m_pShow;
};
