#pragma once

#include "uikit/ShadowInfo.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

// One watermark of the library: a picture or a line (or lines) of text,
// where it sits on the recorded frame, and how it is drawn. Stored as one
// object of "WaterMark.json".
struct WaterMarkInfo
{
    // Every field at its default; the picture is the library's WaterMark.png
    // (copied from the program's watermark.png on first use).
    WaterMarkInfo();

    bool operator==(const WaterMarkInfo &other) const;
    bool operator!=(const WaterMarkInfo &other) const { return !(*this == other); }

    QString m_strWaterMarkName;
    bool m_bPic = true; // false: a text watermark
    // Top, right, bottom, left in pixels of the recorded area; -1 = that
    // side is not anchored. Always four values.
    QList<int> m_lstMargin;
    QSize m_ItemSize = QSize(-1, -1); // -1: the image's own size
    QString m_strWatermarkText;
    QFont m_font;
    QColor m_clrTextWatermark; // invalid: drawn and stored black
    QString m_strWaterMarkPath;
    int m_nOpacity = 100; // percent
    ShadowInfo m_shadow;
};
