#pragma once

// Reads which digit a picture shows: the light pixels of a region, cut to
// where they lie and laid on a small grid, against the digits drawn in a
// bold face the same way. Enough to tell the countdown's numbers apart on a
// screen grab, whatever face drew them.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QVector>

namespace digitreader {

constexpr int kGridWidth = 12;
constexpr int kGridHeight = 18;

inline bool isLight(QRgb rgb)
{
    return qRed(rgb) > 215 && qGreen(rgb) > 215 && qBlue(rgb) > 215 && qAlpha(rgb) > 128;
}

// The light pixels of the region on the grid; empty when there are none.
inline QVector<bool> lightGrid(const QImage &image, const QRect &region)
{
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    const QRect area = region.intersected(picture.rect());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isLight(picture.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    if (bounds.width() < 3 || bounds.height() < 6)
        return {};
    QVector<bool> grid(kGridWidth * kGridHeight);
    for (int gy = 0; gy < kGridHeight; ++gy) {
        for (int gx = 0; gx < kGridWidth; ++gx) {
            const int x0 = bounds.left() + gx * bounds.width() / kGridWidth;
            const int x1 = qMax(x0 + 1, bounds.left() + (gx + 1) * bounds.width() / kGridWidth);
            const int y0 = bounds.top() + gy * bounds.height() / kGridHeight;
            const int y1 = qMax(y0 + 1, bounds.top() + (gy + 1) * bounds.height() / kGridHeight);
            int nLight = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    nLight += isLight(picture.pixel(x, y)) ? 1 : 0;
            grid[gy * kGridWidth + gx] = nLight * 2 >= (x1 - x0) * (y1 - y0);
        }
    }
    return grid;
}

inline QVector<bool> digitGrid(int nDigit)
{
    QImage glyph(200, 200, QImage::Format_ARGB32);
    glyph.fill(Qt::black);
    QPainter painter(&glyph);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(150);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(glyph.rect(), Qt::AlignCenter, QString::number(nDigit));
    painter.end();
    return lightGrid(glyph, glyph.rect());
}

// The digit of candidates that the region looks most like; -1 when the
// region holds nothing light.
inline int readDigit(const QImage &image, const QRect &region, const QVector<int> &candidates = {1, 2, 3})
{
    const QVector<bool> seen = lightGrid(image, region);
    if (seen.isEmpty())
        return -1;
    int nBest = -1;
    int nBestScore = -1;
    for (int nDigit : candidates) {
        const QVector<bool> model = digitGrid(nDigit);
        int nScore = 0;
        for (int i = 0; i < seen.size(); ++i)
            nScore += seen[i] == model.value(i) ? 1 : 0;
        if (nScore > nBestScore) {
            nBestScore = nScore;
            nBest = nDigit;
        }
    }
    return nBest;
}

} // namespace digitreader
