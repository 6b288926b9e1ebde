#pragma once

// The messages of DlgWarningRemind, chosen by number (5 is not used).
enum WarningRemindType {
    GameModeNeedAdmin = 0,
    TaskModeNeedAdmin = 1,
    AreaOver4K = 2,
    FileSaved = 3,
    ExportTrimmed = 4,
    ReconfigureSpeaker = 6,
    MicrophoneDenied = 7,
    ClearEditings = 8,
};
