#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class CCanvasShapeObject;
class DlgLongShotPaint;
class DlgTopForSnapShot;
class GwColor;
class ImageCaptureCallback;
class MenushotCallback;
class QTimer;
class QToolButton;
class ScreenshotWholeCallback;
class TopMostHintDlg;

// The screenshot tool. The engine shows the frozen screens and the
// selection over them and draws the annotations on its canvas; this is the
// small action bar beside the finished selection, with the drawing toolbar,
// that turns the user's choices into calls on the capture: copy, pin, save,
// leave. One instance serves one capture; every end goes through reject(),
// whose finished() tells the owner to release the capture and delete it.
// A scrolling-window or pop-up-menu shot ends in a preview of its picture
// with the bar under it; the engine draws their frames in the five colours
// below, which the skin may set.
class DlgSnapshot : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QColor menuBackClr MEMBER m_menuBackClr)
    Q_PROPERTY(QColor menuBoxLineClr MEMBER m_menuBoxLineClr)
    Q_PROPERTY(QColor longBackClr MEMBER m_longBackClr)
    Q_PROPERTY(QColor longCrossLineClr MEMBER m_longCrossLineClr)
    Q_PROPERTY(QColor longBoxLineClr MEMBER m_longBoxLineClr)
public:
    explicit DlgSnapshot(QWidget *parent = nullptr);
    ~DlgSnapshot() override;

    // Region or window capture.
    void startCapture();
    // A region selection that then becomes a scrolling-window shot.
    void startLongCapture();
    // The picture of a pop-up menu the user opens.
    void startMenuCapture();
    // The picture of an area for the watermark placement: no bar; the
    // finished selection is written at once and handed over by
    // cusSnapshotSave. Before startCapture.
    void setCustomRectMode();
    void releaseCapture();

    // The drawing toolbar (the bar built if it is not yet).
    GwColor *toolbar();
    // The last file written by onSave; empty after a failed write.
    QString savedPath() const { return m_strSavedPath; }
    // The default file name for this moment and format (extension).
    static QString defaultName(const QDateTime &time, const QString &strExtension);
    // The image format id of a path's ending; -1 when none fits.
    static int formatOfPath(const QString &strPath);
    // Makes, while the program is idle, what the first shot of the process
    // would make at the user's key: the engine's selection window and what
    // the first bar pays once, in short steps of the event loop; fnDone once
    // the bar's have run (true) or once fnQuiet said the program is no longer
    // idle (false): a step taken then would add to what the user waits for.
    static void prepareAhead(
        const std::function<void(bool)> &fnDone = {}, const std::function<bool()> &fnQuiet = {});

public slots:
    void quitSnapshot();
    void onDeleteShape();
    void OnTextEditChanged(bool bEditing);
    void onSave();
    void onQuickSave();

signals:
    void paintToScreen(const QImage &image);
    void cusSnapshotSave(const QString &strPath);

protected:
    virtual void onScreenSelComplete(int nDisplayIndex, QRect rc);
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onEndResize();
    void onScreenSelChanged(const QRect &rc);
    void onCanvasEvent(bool bUndo, bool bRedo);
    void onNumberChanged(int n);
    void onShapeActive(CCanvasShapeObject *pShape);
    void onStartCanvas(int nShape);
    void onStopCanvas();
    void onUndo();
    void onRedo();
    void onClear();
    void onBlurChanged(int nValue);
    void onChangeDrawPicture();
    void onOpenMSpaint();
    void onCopy();
    void onFullScreen();
    void onPaintToScreen();
    void onLongSnap();
    void onWholeCompleted(int nCode);
    void onMenuMouseMove(QPoint pt);
    void onWindowPicked(int nDisplay, QRect rc);
    void onMenuCompleted(int nResult);
    void closeHint();
    void onHotkeyPressEvent(int nIndex);
    void closeAndRelease();

private:
    void ensureBar();
    void buildForm();
    void connectBar();
    void connectCaptures();
    void buildBarAfterFirstFrame();
    void stopWatchingOverlay();
    static QRect toDesktop(int nDisplay, const QRect &rc);
    // The display of the selection, desktop coordinates.
    QRect selectionDisplay() const;
    // A scrolling or menu shot has started and not yet come back with its
    // picture.
    bool shotRunning() const { return (m_pScrollCapture || m_pMenuCapture) && !m_pPreview; }
    void showActionBar(const QRect &rc);
    void placeActionBar(const QRect &rc);
    void keepOnDisplay();
    void takeOwnerAndRaise();
    void clearOwner();
    void connectShots();
    // The picture of the finished scrolling or menu shot; null when the
    // engine gave none (logged).
    template <class Capture> QImage shotImage(Capture *pCapture, const char *pszTag);
    void showShotPreview(const QImage &image);
    void disableWholeScreenTools();
    void showTopTips(int nMode, const QPoint &pt);
    void destroyTops();
    void showHint(const QString &strText);
    static void showMessage(const QString &strTitle, const QString &strText);
    static QString scrollTargetMessage(int nCode);
    static QString scrollResultText(int nCode);
    CCanvas *canvas() const;
    void applyPicture();
    // Writes through the first capture held (image, scrolling, menu); the
    // engine's result (negative: failed).
    int saveThroughCapture(int nFormat, const QString &strPath);
    bool holdsCapture() const;
    QString chooseSavePath(const QString &strDefault, int nFormat);
    void recordHistory(const QString &strPath);
    static QString privateTempFolder();
    static void prepareBar(int nStep, const std::function<void(bool)> &fnDone, const std::function<bool()> &fnQuiet);

    QWidget *m_pBar = nullptr;
    GwColor *m_pEdit = nullptr;
    QToolButton *m_pBtnCopy = nullptr;
    QToolButton *m_pBtnSave = nullptr;
    QToolButton *m_pBtnClose = nullptr;
    QToolButton *m_pBtnLongShot = nullptr;
    QToolButton *m_pBtnPin = nullptr;
    QToolButton *m_pBtnFull = nullptr;

    ImageCaptureCallback *m_pImageCallback = nullptr;
    EngineObjectPtr<CImageCapture> m_pImageCapture;
    ScreenshotWholeCallback *m_pScrollCallback = nullptr;
    EngineObjectPtr<CScrollCapture> m_pScrollCapture;
    MenushotCallback *m_pMenuCallback = nullptr;
    EngineObjectPtr<CMenuCapture> m_pMenuCapture;
    DlgLongShotPaint *m_pPreview = nullptr;
    // The selection window watched for its first paint, until the bar is
    // built.
    QPointer<QWidget> m_pOverlay;
    bool m_bLongMode = false;
    TopMostHintDlg *m_pHint = nullptr;
    QTimer *m_pHintTimer = nullptr;
    DlgTopForSnapShot *m_pTopTips = nullptr;
    QColor m_menuBackClr = QColor(48, 48, 48, 64);
    QColor m_menuBoxLineClr = QColor(215, 120, 0, 255);
    QColor m_longBackClr = QColor(48, 48, 48, 64);
    QColor m_longCrossLineClr = QColor(255, 0, 0, 255);
    QColor m_longBoxLineClr = QColor(215, 120, 0, 255);
    int m_nCurrentShape = 0;
    bool m_bCustomRect = false;
    QString m_strSavedPath;
    CCanvasShapeObject *m_pSelectedShape = nullptr;
    bool m_bTextEditing = false;
    bool m_bOutsideSaveAs = true;
    // Since the Save-as dialog closed: the Escape that closed it is not the tool's.
    QElapsedTimer m_sinceSaveAs;
    // Since a scrolling or menu shot ended (by the engine's Escape, perhaps).
    QElapsedTimer m_sinceShotDone;
    // The selection the bar was last placed beside (desktop coordinates,
    // exclusive right and bottom in right() and bottom()).
    QRect m_rcPlaced;
    // The display the selection was completed on; -1 before that.
    int m_nSelDisplay = -1;
    // A tool was chosen on the bar since it was placed: later size changes
    // keep its left edge, so the tools stay where the user points.
    bool m_bToolChosen = false;
};
