#pragma once

#include "Framework/ui/YkDialogBase.h"

class WatermarkEditorFrame;

// The frameless window laid over the screen in which the user places and
// sizes a watermark over a captured piece of the screen; the canvas's
// painted OK button accepts it. It has a task-bar entry of its own.
class DlgScreenEditWaterMark : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgScreenEditWaterMark(QWidget *parent = nullptr);

    WatermarkEditorFrame *getEditFrame() const { return m_pEditFrame; }

private:
    WatermarkEditorFrame *m_pEditFrame = nullptr;
};
