#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QImage>

class QLabel;
class QScrollArea;

// The finished picture of a scrolling or pop-up-menu shot, shown while the
// tool's action bar sits under it; a picture taller than defaultHeight is
// shown in a vertical scroll area. The skin may set the three sizes.
class DlgLongShotPaint : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(int defaultHeight MEMBER m_nDefaultHeight)
    Q_PROPERTY(int scrollBarWidth MEMBER m_nScrollBarWidth)
    Q_PROPERTY(int labelCover MEMBER m_nLabelCover)
public:
    explicit DlgLongShotPaint(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QScrollArea *scrollArea() const { return m_pScrollArea; }

private:
    QScrollArea *m_pScrollArea = nullptr;
    QLabel *m_pLblPaint = nullptr;
    QImage m_image;
    int m_nDefaultHeight = 800;
    int m_nScrollBarWidth = 30;
    int m_nLabelCover = 18;
};
