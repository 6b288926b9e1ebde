#pragma once

// The drawing surface a recorder lends out. Drawing over a recording is not
// done by this engine: every operation is accepted and has no effect, so a
// caller that draws simply sees nothing drawn.

#include "engine/EngineObjects.h"

namespace delmorra {

class IdleCanvas : public CCanvas
{
public:
    IdleCanvas() = default;
    ~IdleCanvas() override = default;

    void SetTool(int shape) override;
    void Redo() override { }
    void Undo() override { }
    void Clear() override { }
    void SetStartNumber(int value) override { }
    void SetPenSize(int size) override { }
    void SetColor(ScColor color) override { }
    void SetFillColor(ScColor color) override { }
    void SetFontName(const char16_t family[kScFontNameLen]) override { }
    int SetImage(const char16_t path[kScFilePathLen]) override { return -1; }
    void FinishEdit() override { }
    void DeleteSelectedShape() override { }
    bool HasContent() override { return false; }
};

} // namespace delmorra
