#pragma once

// The options of the Preferences drop-down menu that act on the computer.
class OptionMenuManage
{
public:
    // Asks the login manager to power the computer off and returns when it
    // has answered. Other programs are never closed by force: one that
    // holds an inhibitor lock may delay or refuse it. False when refused.
    static bool powerOff();
};
