#pragma once

// A finished picture of a canvas's objects, made once per change and then
// only read, from any thread: by the window that shows the drawing, by the
// frames of a recording and by a screenshot. It is a short list of passes in
// drawing order: drawing to lay over the picture, or an area of the picture
// to blur. Erasers are already taken out of the passes under them, so that
// they bring back the picture itself.

#include "CanvasObject.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <QVector>

#include <memory>

namespace delmorra {

class CanvasLayer;
using CanvasLayerPtr = std::shared_ptr<const CanvasLayer>;

class CanvasLayer
{
public:
    static CanvasLayerPtr build(const CanvasObjectList &objects, const QSize &size);
    // base with one more object on top, without drawing base's objects again
    // (a stroke being drawn over many objects).
    static CanvasLayerPtr withObject(const CanvasLayer &base, const CanvasObject &object);

    bool isEmpty() const { return m_passes.isEmpty(); }
    QSize size() const { return m_size; }
    // The part of the canvas that holds anything.
    QRect bounds() const;
    // Lays the drawing over target (RGB32 or ARGB32), canvas point p landing
    // on toTarget.map(p); blur areas blur target's own pixels.
    void apply(QImage &target, const QTransform &toTarget = QTransform()) const;
    // What a window over the picture shows: the drawing on transparency,
    // blur areas outlined (a window cannot blur what lies under it).
    QImage screenImage() const;

private:
    struct Pass
    {
        bool bBlur = false;
        int nLevel = 0;
        QImage image; // the drawing, or the blur mask (white), premultiplied
        QVector<QRect> tiles; // parts of image that hold anything
        QRect bounds; // their union
        QVector<QPainterPath> outlines; // of the blur areas
    };
    Pass &passFor(bool bBlur, int nLevel);
    void add(const CanvasObject &object);
    void finish();
    static void addTiles(Pass &pass, const QRect &area);
    void applyBlur(const Pass &pass, QImage &target, const QTransform &toTarget) const;

    QSize m_size;
    QVector<Pass> m_passes;
};

} // namespace delmorra
