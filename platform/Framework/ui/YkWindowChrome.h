#pragma once

#include <QString>
#include <QWidget>

class QMenuBar;
class YkFrameTitleBar;

// What the framework's frameless window bases share: the requested window
// flags (kept as asked, while the native window stays frameless), the
// extended flags, the content frame and the title bar above it. Each base
// owns one and announces the changes this reports through its own signals.
class YkWindowChrome
{
public:
    // The flags are normalized for defaultType and applied to the window at once.
    YkWindowChrome(QWidget *window, Qt::WindowFlags flags, Qt::WindowType defaultType,
        const QString &clientName, const QString &headerName);

    Qt::WindowFlags flags() const { return m_flags; }
    int flagsEx() const { return m_nFlagsEx; }
    YkFrameTitleBar *titleBar() const { return m_pTitleBar; }

    // Both answer whether the stored value changed.
    bool setFlags(Qt::WindowFlags flags);
    bool setFlagsEx(int flagsEx);

    // The content frame (the form's, or one created with a top-level layout).
    QWidget *clientFrame();
    // Names the window after its class when unnamed, makes sure of the
    // content frame and puts the title bar (bHasTitleBar) and the menu bar
    // into the layout's menu-bar slot, above the content.
    void buildFrame(bool bHasTitleBar, bool bShowIcon, QMenuBar *pMenuBar);

private:
    void applyNativeFlags();

    QWidget *m_pWindow;
    Qt::WindowType m_defaultType;
    QString m_strClientName;
    QString m_strHeaderName;
    Qt::WindowFlags m_flags;
    int m_nFlagsEx = 0;
    YkFrameTitleBar *m_pTitleBar = nullptr;
};
