#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QRect>

class ImageCaptureCallback;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// The custom capture-size window: runs the engine's on-screen area selection
// and, attached to the selection, a small bar with width and height, the
// keep-ratio lock, a list of standard sizes and OK. It reports the chosen
// area once, with finishedSelect, and closes; the owner deletes it.
class GwPrintResolution : public YkDialogBase
{
    Q_OBJECT
public:
    explicit GwPrintResolution(QWidget *parent = nullptr);
    ~GwPrintResolution() override;

    // Fills the size list from the menu's actions: text, and the size as
    // "<width>x<height>" in the icon text.
    void setMenu(QMenu *menu);
    // Starts (or restarts) the on-screen selection.
    void startSelect();

    void OnScreenSelChanged(QRect rc);
    void OnScreenSelComplete(int index, QRect rc);

signals:
    // The display of the selection (-1 when there was none) and the chosen
    // area relative to it; the null rectangle when nothing was chosen.
    void finishedSelect(int idxdisplay, QRect rc);

public slots:
    void onChangeCustom(QString str);
    void OnClose();
    void onLock();
    void onSizeChanged();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Ui
    {
        QLabel *label = nullptr;
        QToolButton *btnCloseCustom = nullptr;
        QFrame *ykDialogExClient = nullptr;
        QFrame *frmContents = nullptr;
        QLineEdit *edtWidth = nullptr;
        QToolButton *btnLockOn = nullptr;
        QToolButton *btnLockOff = nullptr;
        QLineEdit *edtHeigth = nullptr;
        QComboBox *cmbResolution = nullptr;
        QToolButton *btnOk = nullptr;
    };

    void setupUi();
    void retranslateUi();
    int selectedDisplay();
    void showNearSelection(const QRect &rcLocal, const QRect &rcDesktop);
    void applySize(int nWidth, int nHeight);
    void showLock();

    Ui *ui = nullptr;
    ImageCaptureCallback *m_pCallback = nullptr;
    EngineObjectPtr<CImageCapture> m_pCapture;
    QRect m_rcCustom;
    bool m_bLock = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bShown = false;
    bool m_bFinished = false; // finishedSelect has been emitted
};
