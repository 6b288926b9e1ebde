#pragma once

#include <QList>

class PicClrFrm;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;
class WMCustomListWidget;
class WatermarkEditorFrame;

// The widgets of the watermark manager, built in code and addressed by the
// skins through their object names.
class WatermarkManageForm
{
public:
    void setupUi(QWidget *pClient);

    QToolButton *btnUsePng, *btnUseText, *btnClose;
    QTabWidget *tabWidget;
    QWidget *tabPng, *tabText;
    WMCustomListWidget *listWidget, *listWidget2;
    QToolButton *btnAdd, *btnAdd2, *btnDelete, *btnDelete2;
    QScrollArea *scrollArea, *scrollArea2;
    WatermarkEditorFrame *frmShow, *frmShow2;
    QToolButton *btnPicBrowse;
    QLabel *label;
    QTextEdit *textEdit;
    QFrame *frmPosSet, *frmPosSet2;
    // The two 3 x 3 grids in cell order LT, MT, RT, LM, MM, RM, LB, MB, RB.
    QList<QToolButton *> lstGrid, lstGrid2;
    QLabel *labPosInfo, *labPosInfo2;
    QToolButton *btnPreview, *btnPreview2;
    QSpinBox *spTransparency, *spTransparency2;
    QPushButton *btnShadow, *btnShadow2;
    QComboBox *cbFontName, *cbFontSize;
    PicClrFrm *frmPicClr;
    QToolButton *btnFontBold, *btnFontItalic, *btnFontTU, *btnFontTS;
    QToolButton *btnReset, *btnSave, *btnApply;

private:
    // The controls both pages share: list with New and Delete on the left,
    // the preview on top of the right column.
    struct Page {
        WMCustomListWidget *list;
        QToolButton *add, *remove;
        QScrollArea *scroll;
        WatermarkEditorFrame *show;
        QWidget *right;
        QFrame *pos;
        QList<QToolButton *> grid;
        QLabel *posInfo;
        QToolButton *preview;
        QSpinBox *opacity;
        QPushButton *shadow;
    };
    static Page buildPage(QWidget *pPage, const QString &strSuffix);
    static void addPlacement(Page &page, const QString &strSuffix);
};
