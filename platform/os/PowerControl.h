#pragma once

// Power off, restart and sleep of the computer. The real one asks the login
// manager (LogindPowerControl); tests install their own with setInstance()
// and never reach it.
//
// Every request is polite: other programs are never closed by force, and a
// program that holds an inhibitor lock can delay or refuse it. A refused or
// failed request answers false.
class PowerControl
{
public:
    virtual ~PowerControl() = default;

    // The installed one, or the login manager's.
    static PowerControl *instance();
    // Installs a replacement (not owned); nullptr goes back to the real one.
    static void setInstance(PowerControl *pPowerControl);

    virtual bool powerOff() = 0;
    virtual bool reboot() = 0;
    virtual bool suspend() = 0;
};
