#pragma once

#include <QFrame>

class ThumbFrame;

// The picture of one sticker cell, scaled to fit.
class EmojiPreviewFrm : public QFrame
{
    Q_OBJECT
public:
    explicit EmojiPreviewFrm(QWidget *parent = nullptr);
    void setImagePath(const QString &strPath);

private:
    ThumbFrame *m_pPic;
};
