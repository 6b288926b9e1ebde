#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "recording/core/WindowsInfo.h"
#include "uikit/ZRDialogBase.h"

#include <QColor>
#include <QRect>

namespace Ui {
class DlgLockApplication;
}

class WindowCallback;

// The dialog in which the user chooses the one window a locked-window
// recording follows, and the part of it to record: from the window chooser
// on the left, or with the Window Catcher (press its button, drag onto the
// window, release). The right side then shows the engine's live view of the
// window, in which the user drags the frame of the part to record.
class DlgLockApplication : public ZRDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QColor colorCropBackground READ colorCropBackground WRITE setColorCropBackground)
public:
    explicit DlgLockApplication(QWidget *parent);
    ~DlgLockApplication() override;

    void initSelectWindow(ScWindow window, const ScRect &crop);
    ScWindow getSelectWindow() const { return m_hSelected; }
    QColor colorCropBackground() const { return m_colorCropBackground; }
    void setColorCropBackground(const QColor &color);
    bool hasWindowCrop() const { return bool(m_windowCrop); }
    ScRect cropRect() const { return m_rcCrop; }

public slots:
    void onBtnOKClicked();
    void creatWindowCrop(ScWindow hw, ScRect rcCrop, bool bReCrop);
    void OnWindowCropChanged(QRect rcCrop);
    void OnWindowScrollRange(int Width, int Height);
    void OnWindowDestroy();
    void OnWindowMinimized();
    void OnWindowRestored();
    void OnScrollTop();
    void OnScrollBottom();
    void OnScrollTo(int left, int top);
    void accept() override;
    void reject() override;
    ScRect getSelectWindowRECT() const;
    void releaseWindowCrop();
    void onWindowSelect(WindowsInfo hw);
    void onChangeShowList();
    void verScrollValueChanged(int value);
    void horScrollValueChanged(int value);

signals:
    void hideMainwindow();
    void showMainwindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void OnWidowSelChanged(ScWindow hwnd, QRect rcWindow);
    void onSelectionComplete();

private:
    void showSelectWindow(ScWindow window, bool bEngineRect, bool bReCrop);
    ScRect viewRect() const;
    void updateViewRect();
    void updateInfo();
    int stackBottom() const;

    Ui::DlgLockApplication *m_pUi;
    QColor m_colorCropBackground;
    QString m_strWindowTitle;
    EngineObjectPtr<CWindowCrop> m_windowCrop;
    ScRect m_rcCrop;
    ScWindow m_hCropWindow = 0;
    ScWindow m_hSelected = 0;
    ScRect m_rcCatcher;
    bool m_bCatching = false; // a catch of this dialog's runs in the engine
    WindowCallback *m_pCallback;
};
