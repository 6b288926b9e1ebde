#pragma once

#include "annotation/core/AnnotationRules.h"
#include "annotation/core/AnnotationSizes.h"
#include "annotation/core/PresetColors.h"
#include "engine/EngineApi.h"
#include "uikit/ShadowInfo.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QtGui/qwindowdefs.h>

class CCanvasShapeObject;
class CMagnifier;
class DlgEmoji;
class FrmCanvasMenu;
class GwColorForm;
class QAbstractButton;
class QButtonGroup;
class QMenu;
class QToolButton;
class ShadowSetDlg;
class YkColorDialog;

// The horizontal drawing toolbar. It draws nothing itself: it keeps which
// tool is active and each tool's options, mirrors the object selected on
// the canvas, and tells its owner what to do; the owner drives the engine
// canvas and reports the canvas back (selected object, undo/redo state,
// numbers placed).
class GwColor : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int colorBtnWidth READ colorBtnWidth WRITE setColorBtnWidth)
    Q_PROPERTY(int colorBtnHeight READ colorBtnHeight WRITE setColorBtnHeight)
    Q_PROPERTY(QColor zoomColor READ zoomColor WRITE setZoomColor)
public:
    explicit GwColor(QWidget *parent = nullptr);
    ~GwColor() override;

    // ---- For the owner ----
    void setSelectedShape(CCanvasShapeObject *pShape);
    void setUndoRedoEnabled(bool bUndo, bool bRedo, bool bClear);
    // After the canvas placed a number: the next one, without a restart.
    void incrementNumber();
    int getStartNumber() const;
    // The tool whose options the row shows.
    int getShape() const { return m_nOptionShape; }
    int getCurrentTool() const { return m_nCurrentTool; }
    int getPenSize() const { return m_sizes.penSize(m_nOptionShape); }
    int getPenSize(int nTool) const { return m_sizes.penSize(nTool); }
    int getFontPixelSize() const { return m_sizes.fontPixelSize(); }
    int getSizeValue(int nTool) const { return m_sizes.code(nTool); }
    void setSizeValue(int nTool, int nValue) { m_sizes.setSizeValue(nTool, nValue); }
    void saveSize(int nTool) const { m_sizes.save(nTool); }
    QColor getColor() const { return m_clrDraw; }
    QColor getNumberFontColor() const { return m_clrNumberFont; }
    QColor getNumberBackColor() const { return m_clrNumberBack; }
    QString getPicturePath() const { return m_strPicturePath; }
    bool isFileDialogClosed() const { return m_bFileDialogClosed; }
    QToolButton *getQuitEditButton() const;
    QStringList presetColorNames() const { return m_presets.names(); }

    // No tool: nothing checked, Exit disabled, the hint page; no signal.
    void resetTool();
    void closeZoom();
    void closeFocus();
    void releasePopups();
    void setZoomHostWindow(WId hWindow) { m_hZoomHost = hWindow; }
    void setBlurVisible(bool bVisible);
    void setWhiteboardVisible(bool bVisible);
    void setZoomVisible(bool bVisible);
    void setFocusVisible(bool bVisible);
    void setAirbrushVisible(bool bVisible);
    // After a shot that cannot be edited: the tools off and a pointer to
    // another paint program.
    void disableEditing();
    // The button's icon drawn faint while it is off, in either skin: the
    // style's own picture of an off icon follows its palette, not the
    // skin's colours, and came out brighter than a working tool on a dark
    // bar.
    static void fadeWhenDisabled(QAbstractButton *pButton);
    // A programmatic click on a tool's button, as the user's click.
    void chooseTool(int nShape);

    void setZoomSize(int nSize);
    void setZoomBorder(int nBorder);
    void setZoomShape(int nShape);
    // Picks a picture file into the image tool; false when nothing new
    // was picked.
    bool pickPictureFile(const QString &strFilter, const QString &strKey, const QString &strDefaultFolder);
    void setPictureName(const QString &strFileName);
    void updateSizeControls();
    void initPresetColors();
    void addRecentColor(const QColor &color);
    void setExtraPresetColorsVisible(bool bVisible);
    void savePresetColors() const { m_presets.save(); }

    int colorBtnWidth() const { return m_nColorBtnWidth; }
    void setColorBtnWidth(int nWidth) { m_nColorBtnWidth = nWidth; }
    int colorBtnHeight() const { return m_nColorBtnHeight; }
    void setColorBtnHeight(int nHeight) { m_nColorBtnHeight = nHeight; }
    QColor zoomColor() const { return m_clrZoom; }
    void setZoomColor(const QColor &color) { m_clrZoom = color; }

signals:
    void startCanvs(int nShape);
    void stopCanvs(bool bQuit);
    void redo();
    void undo();
    void changePainterSize(int nSize);
    void changeFonteSize(int nSize);
    void changeColor(QColor color);
    void clear();
    void delShape();
    void blurChanged(int nValue);
    void openMSpaint();
    void sgChangeDrawPicture();
    void sgFocusValueChanged(int nValue);
    void sgOpenFocus(bool bOpen);
    void sgOpenZoom(bool bOpen);
    void quitEmojiDlg();
    void textEditChanged(bool bOpen);
    void sgWhiteboardChange(int nArea);

public slots:
    void onNumberChange(int n);
    void onZoomChange(int n);
    void onWhiteboardChange(int n);
    void onWhiteboard();
    void checkSetWichColor();
    void onQuitEdit();
    void onClear();
    void onBoxSelect(bool bCheck);
    void setColor();
    void setColorByColor(QColor clrEdit);
    void onMoreShapeToggled();
    void onShapesChangeForUI(int shape);
    void onShapesChange(int shape);
    void onZoom();
    void onHandleZoom();
    void onHotkeyPressEvent(int i);
    void onShowPicSelectFrm();
    void onPicture();
    void onSelectPicture();
    bool onChangePicture();
    void onChooseEmoji();
    void onChangePictureEmoji(QString strPath);
    void onPictureEditMode();
    void onSpTransparency(int nVal);
    void onShowShadowChanged();
    void onShowShadowSetDlg();
    void onResetWaterMarkData();
    void onFocusClicked();

protected:
    // The toolbar in another arrangement (the webcam recorder's taller one).
    GwColor(QWidget *parent, const AnnotationRules::Variant &variant);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onToolClicked();
    void onSizePresetClicked();
    void onSizeEdited(int nValue);
    void onCustomColor();
    void onPresetColor();

private:
    void connectForm();
    void initShapeMenu();
    void installTooltipFilter();
    void showToolOptions(bool bNumber);
    void setNumberOptionsShown(bool bShown);
    void setCurrentToolButton(QAbstractButton *pButton, bool bChecked);
    void uncheckCurrentToolButton();
    void showNoTool();
    void refusePerformance(QAbstractButton *pButton);
    // Blur, magnifier and spotlight are refused in compatibility mode, but
    // not on the webcam recorder, whose pictures are not screen captures.
    bool refusesEffects() const;
    void refillSwatch();
    void applySizeToSelected();
    void loadSelected(int nType);
    void loadSelectedColor(int nType);
    void loadSelectedImage();
    bool isSelectedImage() const;
    void clickShapeEntry(int nEntry);
    void takePicturePath(const QString &strPath);

    GwColorForm *m_pUi;
    AnnotationRules::Variant m_variant;
    int m_nCurrentTool = 0;
    int m_nOptionShape = 0;
    CCanvasShapeObject *m_pSelected = nullptr;
    QColor m_clrDraw = Qt::red;
    QColor m_clrNumberFont = Qt::white;
    QColor m_clrNumberBack = Qt::red;
    QButtonGroup *m_pSizeGroup = nullptr;
    AnnotationSizes m_sizes;
    int m_nColorBtnWidth = 10;
    int m_nColorBtnHeight = 10;
    QPixmap m_swatch;
    bool m_bNumberStepGuard = true;
    bool m_bColorTargetFont = true;
    QAbstractButton *m_pCurToolButton = nullptr;
    FrmCanvasMenu *m_pShapeMenu = nullptr;
    QMenu *m_pMenuCanvas = nullptr;
    EngineObjectPtr<CMagnifier> m_pMagnifier;
    WId m_hZoomHost = 0;
    QColor m_clrZoom = QColor(255, 0, 0, 255);
    QString m_strPicturePath;
    ShadowSetDlg *m_pShadowDlg = nullptr;
    ShadowInfo m_shadow;
    bool m_bFocusOn = false;
    QList<QToolButton *> m_presetButtons;
    QButtonGroup *m_pPresetGroup = nullptr;
    YkColorDialog *m_pColorDlg = nullptr;
    QPointer<DlgEmoji> m_pEmojiDlg;
    PresetColors m_presets;
    bool m_bFileDialogClosed = true;
};
