#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QtGui/qwindowdefs.h>

class CCanvasShapeObject;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

// The horizontal drawing toolbar: the shape tools, colour and size, undo,
// redo, delete, clear, the spotlight, the magnifier, the whiteboard and
// Exit. It draws nothing itself: its owner hands each choice to an engine
// canvas and reports the canvas state back.
class GwColor : public QFrame
{
    Q_OBJECT
public:
    explicit GwColor(QWidget *parent = nullptr);
    ~GwColor() override;

    void setBlurVisible(bool bVisible);
    void setFocusVisible(bool bVisible);
    // The window the engine magnifier works for.
    void setZoomHostWindow(WId hWindow) { m_hZoomHost = hWindow; }
    WId zoomHostWindow() const { return m_hZoomHost; }

    // The tool chosen (a canvas shape number, 0 when none).
    int getShape() const { return m_nShape; }
    int getPenSize() const;
    int getFontPixelSize() const;
    QColor getColor() const { return m_color; }
    QColor getNumberFontColor() const;
    QColor getNumberBackColor() const { return m_color; }
    // The number tool's start value minus one.
    int getStartNumber() const { return m_nStartNumber - 1; }
    QString getPicturePath() const { return m_strPicturePath; }
    bool isFileDialogClosed() const { return m_bFileDialogClosed; }
    QAbstractButton *getQuitEditButton() const;

    // No tool chosen: the tool buttons unchecked and Exit disabled.
    void resetTool();
    void closeZoom();
    void closeFocus();
    void releasePopups();
    void setUndoRedoEnabled(bool bUndo, bool bRedo, bool bHasContent);
    void setSelectedShape(CCanvasShapeObject *pShape);
    void incrementNumber() { ++m_nStartNumber; }

    // What a test or a caller without a pointer can choose.
    void chooseTool(int nShape);
    void setColor(const QColor &color);
    void setPicturePath(const QString &strPath) { m_strPicturePath = strPath; }

public slots:
    // Switches the whiteboard off when it is on, else on.
    void onWhiteboard();

signals:
    void startCanvs(int nShape);
    void stopCanvs(bool bQuit);
    void redo();
    void undo();
    void clear();
    void delShape();
    void sgChangeDrawPicture();
    void sgFocusValueChanged(int nValue);
    void sgOpenFocus(bool bOpen);
    void sgOpenZoom(bool bOpen);
    void textEditChanged(bool bOpen);
    void sgWhiteboardChange(int nOn);

private slots:
    void onToolClicked(int nShape);
    void onColorChosen(QAction *pAction);

private:
    QToolButton *addButton(const QString &strName, const QString &strTip, const QIcon &icon, bool bCheckable);
    void buildColorMenu();
    void updateColorButton();
    bool choosePicture();

    QButtonGroup *m_pTools;
    QToolButton *m_pBtnColor = nullptr;
    QComboBox *m_pCmbSize = nullptr;
    QToolButton *m_pBtnUndo = nullptr;
    QToolButton *m_pBtnRedo = nullptr;
    QToolButton *m_pBtnDelete = nullptr;
    QToolButton *m_pBtnClear = nullptr;
    QToolButton *m_pBtnFocus = nullptr;
    QToolButton *m_pBtnZoom = nullptr;
    QToolButton *m_pBtnBoard = nullptr;
    QToolButton *m_pBtnBlur = nullptr;
    QToolButton *m_pBtnQuit = nullptr;
    QPointer<QMenu> m_pColorMenu;
    WId m_hZoomHost = 0;
    int m_nShape = 0;
    QColor m_color = QColor(0xE5, 0x39, 0x35);
    int m_nStartNumber = 1;
    QString m_strPicturePath;
    bool m_bFileDialogClosed = true;
    CCanvasShapeObject *m_pSelected = nullptr;
};
