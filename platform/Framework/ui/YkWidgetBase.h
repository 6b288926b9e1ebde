#pragma once

#include <QWidget>

#include "Framework/ui/YkWindowChrome.h"

class YkFrameTitleBar;

// Base of the framework's free-standing tool windows: frameless, with the
// same "windowFlags" / "windowFlagsEx" properties as the dialog base and a
// content frame "ykWidgetExClient".
class YkWidgetBase : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int windowFlags READ windowFlagsValue WRITE setWindowFlagsValue NOTIFY windowFlagsChanged)
    Q_PROPERTY(int windowFlagsEx READ windowFlagsEx WRITE setWindowFlagsEx NOTIFY windowFlagsExChanged)
public:
    explicit YkWidgetBase(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~YkWidgetBase() override;

    void setWindowFlags(Qt::WindowFlags flags);
    int windowFlagsValue() const { return int(m_chrome.flags()); }
    void setWindowFlagsValue(int flags) { setWindowFlags(Qt::WindowFlags(flags)); }
    int windowFlagsEx() const { return m_chrome.flagsEx(); }
    void setWindowFlagsEx(int flagsEx);

    // The content frame "ykWidgetExClient" (the form's, or created here).
    QWidget *clientFrame();
    // Last step of a derived constructor: adds a title bar when asked.
    void postCreateDerivedWidget(bool bHasTitleBar = false, bool bShowIcon = false);
    YkFrameTitleBar *titleBar() const { return m_chrome.titleBar(); }

signals:
    void windowFlagsChanged(int flags);
    void windowFlagsExChanged(int flagsEx);

private:
    YkWindowChrome m_chrome;
};
