/*
 * Logs requests for a real drawing tool and otherwise does nothing.
 */
#include "IdleCanvas.h"

#include "EngineLog.h"

namespace delmorra {

void IdleCanvas::SetTool(int shape)
{
    if (shape != CanvasShape_None)
        engineLog("recorder canvas: drawing tool %d is not available", shape);
}

} // namespace delmorra
