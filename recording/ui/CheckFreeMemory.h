#pragma once

class QWidget;

// Before a recording: logs the memory status and, under 500 MB free, warns
// with a box over the parent that too little memory may spoil the recording.
// The callers leave it out for a scheduled task's recording (nobody there to
// answer the box).
void checkFreeMemory(QWidget *parent);
