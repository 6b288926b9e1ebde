#pragma once

// Recording mode of the model and of a preset. Every mode that has a
// built-in preset finds it under a fixed UUID (PersetRecord).
enum RecordType {
    RecordType_None = -1,
    RecordType_Video = 0,
    RecordType_Audio = 1,
    RecordType_Game = 2,
    RecordType_Camera = 3,
    RecordType_Phone = 4,
    RecordType_LockWindow = 5,
    RecordType_Live = 6,
    RecordType_Last = 7,
    RecordType_ScreenCapture = 8,
    RecordType_Custom = 9,
};
