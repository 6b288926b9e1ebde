#include "devices/CanvasWindowSignals.h"

#include "engine/EngineObjects.h"

CanvasWindowSignals::CanvasWindowSignals(QObject *parent)
    : QObject(parent)
{
    // The shape travels through queued connections.
    qRegisterMetaType<CCanvasShapeObject *>("CCanvasShapeObject*");
}

CanvasWindowSignals::~CanvasWindowSignals() = default;
