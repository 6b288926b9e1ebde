/*
 * Turns the engine's end-of-recording callback into a flag that a waiting thread can poll; errors
 * go to stderr and the other callbacks are ignored.
 */
#pragma once

#include "engine/EngineCallbacks.h"

#include <atomic>
#include <cstdio>

// What the program's recording controller is told; only the end matters here.
class QuitWaiter : public CRecoderCallback
{
public:
    void OnCanvasEvent(ScBool, ScBool) override { }
    void OnNumberChanged(int) override { }
    void OnShapeSelected(CCanvasShapeObject *) override { }
    void OnTextEditBegin() override { }
    void OnTextEditEnd() override { }
    void OnError(int code) override { fprintf(stderr, "error %d\n", code); }
    void OnRecordingRegionBeginDrag() override { }
    void OnRecordingRegionEndDrag(ScRect) override { }
    void OnAudioDisconnected(int) override { }
    void OnAudioReconnected(int) override { }
    void OnAudioReinitialize(int) override { }
    void OnAudioReinitializeOk(int) override { }
    void OnWindowMinimized() override { }
    void OnWindowRestore() override { }
    void OnAudioMeter(int, float) override { }
    void OnQuitRecorder() override { bQuit = true; }
    void OnWhiteboardClose() override { }
    // Atomic so that the callback may come from another thread than the one polling. Nothing sets
    // it back to false, so each recording needs its own waiter.
    std::atomic<bool> bQuit{false};
};
