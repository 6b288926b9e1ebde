/*
 * Turns objects into an ordered list of passes and lays these over an image. Painted objects go
 * into plain passes and blur areas into mask passes, while an eraser cuts into the passes that
 * exist when it is added and leaves later objects alone. A layer built from scratch ends with
 * finish(), which looks for the tiles that hold anything; withObject() copies a finished layer and
 * extends its tiles instead. Painted pixels outside the recorded tiles are not drawn, so both
 * routes have to cover whatever was painted.
 */
#include "CanvasLayer.h"

#include "CanvasPainter.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace delmorra {

namespace {
constexpr int kTile = 64;

// The tile must lie inside the image, and the image must have 32-bit pixels, as passFor() makes
// them. QRect's bottom() and right() are inclusive: a tile at 0 with height 64 ends at row 63,
// hence the <= in both loops.
bool tileHoldsAnything(const QImage &image, const QRect &tile)
{
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = tile.left(); x <= tile.right(); ++x)
            if (qAlpha(line[x]) != 0)
                return true;
    }
    return false;
}

// Where the screen marks a blur area: just inside its edge, so that a
// recording that grabs the mark blurs it away with the rest.
QPainterPath blurOutline(const CanvasObject &object)
{
    QPainterPath path;
    if (object.nType == CanvasShape_BlurBox) {
        path.addRect(object.frame().adjusted(1.5, 1.5, -1.5, -1.5));
        return path;
    }
    QPainterPath stroke;
    if (object.vecPoints.isEmpty())
        return path;
    stroke.moveTo(object.vecPoints.first());
    for (const QPointF &p : object.vecPoints)
        stroke.lineTo(p);
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1, object.nSize - 3));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Merging the overlaps leaves just the outer edge where the brush crossed its own path.
    return stroker.createStroke(stroke).simplified();
}
} // namespace

CanvasLayer::Pass &CanvasLayer::passFor(bool bBlur, int nLevel)
{
    // Only the last pass may be reused. Going back to an earlier one would move the object under
    // what was drawn since: drawing, blur, drawing has to give three passes. The returned
    // reference holds until the next append.
    if (m_passes.isEmpty() || m_passes.last().bBlur != bBlur || m_passes.last().nLevel != nLevel) {
        Pass pass;
        pass.bBlur = bBlur;
        pass.nLevel = nLevel;
        pass.image = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
        pass.image.fill(Qt::transparent);
        m_passes.append(pass);
    }
    return m_passes.last();
}

CanvasLayerPtr CanvasLayer::build(const CanvasObjectList &objects, const QSize &size)
{
    auto layer = std::make_shared<CanvasLayer>();
    layer->m_size = size;
    if (size.isEmpty())
        return layer;
    for (const CanvasObjectPtr &object : objects)
        layer->add(*object);
    layer->finish();
    return layer;
}

void CanvasLayer::add(const CanvasObject &object)
{
    if (object.isEraser()) {
        // Blur masks are cut as well, so erasing also takes away a blur. DestinationOut keeps what
        // the mask leaves over: an opaque mask pixel clears, a half-covered edge pixel halves.
        for (Pass &pass : m_passes) {
            QPainter painter(&pass.image);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            CanvasPainter::paintMask(painter, object);
        }
    } else if (object.isBlur()) {
        // Blur areas of one level that follow each other share a mask, so where they overlap the
        // picture is blurred once.
        Pass &pass = passFor(true, object.nBlurLevel);
        QPainter painter(&pass.image);
        CanvasPainter::paintMask(painter, object);
        pass.outlines.append(blurOutline(object));
    } else {
        Pass &pass = passFor(false, 0);
        QPainter painter(&pass.image);
        CanvasPainter::paint(painter, object);
    }
}

CanvasLayerPtr CanvasLayer::withObject(const CanvasLayer &base, const CanvasObject &object)
{
    // The copy shares its pixels with base until a QPainter opens on an image, which then gets
    // pixels of its own. Base stays unchanged for whoever is still reading it.
    auto layer = std::make_shared<CanvasLayer>(base);
    if (layer->m_size.isEmpty())
        return layer;
    const int nPasses = layer->m_passes.size();
    layer->add(object);
    // Only the pass the object went into gains tiles (an eraser only
    // takes away, so the tiles it leaves empty are merely skipped).
    if (!object.isEraser()) {
        // passFor() returns the last pass whether it was reused or new, so the object's pixels are
        // in this one.
        Pass &pass = layer->m_passes.last();
        if (layer->m_passes.size() > nPasses)
            pass.tiles.clear();
        // Tiles come from the object's bounds, without a look at the pixels. A tile too many costs
        // a little drawing, but bounds that are too small would cut the object off.
        addTiles(pass, object.bounds().toAlignedRect());
    }
    return layer;
}

void CanvasLayer::addTiles(Pass &pass, const QRect &area)
{
    const QRect canvas(QPoint(), pass.image.size());
    const QRect clipped = area & canvas;
    if (clipped.isEmpty())
        return;
    // Rounds down to the grid that finish() uses: a top of 100 starts at tile 64. The clipping
    // above keeps the values from being negative, for which the division would round up.
    for (int y = clipped.top() / kTile * kTile; y <= clipped.bottom(); y += kTile) {
        for (int x = clipped.left() / kTile * kTile; x <= clipped.right(); x += kTile) {
            const QRect tile = QRect(x, y, kTile, kTile) & canvas;
            // A tile listed twice would be drawn twice, and translucent pixels would come out
            // denser.
            if (!pass.tiles.contains(tile)) {
                pass.tiles.append(tile);
                pass.bounds |= tile;
            }
        }
    }
}

void CanvasLayer::finish()
{
    // Runs once, on passes without tiles, since it appends with no check for duplicates. Passes
    // with nothing left in them, such as fully erased ones, are dropped, so that isEmpty() tells
    // whether anything is drawn.
    QVector<Pass> kept;
    for (Pass &pass : m_passes) {
        for (int y = 0; y < m_size.height(); y += kTile) {
            for (int x = 0; x < m_size.width(); x += kTile) {
                const QRect tile = QRect(x, y, kTile, kTile) & QRect(QPoint(), m_size);
                if (tileHoldsAnything(pass.image, tile)) {
                    pass.tiles.append(tile);
                    pass.bounds |= tile;
                }
            }
        }
        if (!pass.tiles.isEmpty())
            kept.append(pass);
    }
    m_passes = kept;
}

void CanvasLayer::apply(QImage &target, const QTransform &toTarget) const
{
    // The order matters: a blur works on the target as the earlier passes left it, so drawing
    // under the area is blurred and drawing added later stays sharp.
    for (const Pass &pass : m_passes) {
        if (pass.bBlur) {
            applyBlur(pass, target, toTarget);
            continue;
        }
        QPainter painter(&target);
        painter.setTransform(toTarget);
        if (!toTarget.isTranslating() && !toTarget.isIdentity())
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const QRect &tile : pass.tiles)
            painter.drawImage(tile.topLeft(), pass.image, tile);
    }
}

void CanvasLayer::applyBlur(const Pass &pass, QImage &target, const QTransform &toTarget) const
{
    const QRect area = toTarget.mapRect(QRectF(pass.bounds)).toAlignedRect() & target.rect();
    if (area.isEmpty())
        return;
    // The mask of the part of the canvas that lands on area, at area's size.
    const QRect source = toTarget.inverted().mapRect(QRectF(area)).toAlignedRect() & QRect(QPoint(), m_size);
    QImage mask = pass.image.copy(source);
    if (mask.size() != area.size())
        mask = mask.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The blur is made from a copy, before anything is written back. The conversion is needed
    // because an RGB32 target gives an RGB32 copy, which has no alpha channel for the mask to go
    // into.
    QImage blur = CanvasPainter::blurred(target.copy(area), pass.nLevel)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&blur);
        // Keeps the blurred pixels in proportion to the mask's alpha, so soft mask edges fade into
        // the sharp picture below.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask);
    }
    QPainter painter(&target);
    painter.drawImage(area.topLeft(), blur);
}

QRect CanvasLayer::bounds() const
{
    // Starts from a null rectangle, which is also the result without passes. Erasing in
    // withObject() does not shrink it.
    QRect rect;
    for (const Pass &pass : m_passes)
        rect |= pass.bounds;
    return rect;
}

QImage CanvasLayer::screenImage() const
{
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const Pass &pass : m_passes) {
        if (!pass.bBlur) {
            for (const QRect &tile : pass.tiles)
                painter.drawImage(tile.topLeft(), pass.image, tile);
            continue;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        for (const QPainterPath &outline : pass.outlines) {
            // A solid light line under dark dashes stays visible on both bright and dark pictures.
            painter.setPen(QPen(QColor(255, 255, 255), 1));
            painter.drawPath(outline);
            painter.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
            painter.drawPath(outline);
        }
        painter.restore();
    }
    return image;
}

} // namespace delmorra
