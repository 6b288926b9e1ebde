#pragma once

#include "watermark/WaterMarkInfo.h"
#include "watermark/WatermarkManageForm.h"

#include "Framework/ui/YkDialogBase.h"

#include <QList>
#include <QMap>
#include <QString>

class DlgScreenEditWaterMark;
class DlgSnapshot;
class QImage;
class QToolButton;
class ShadowSetDlg;
class WMCustomListWidget;
class WatermarkEditorFrame;

// The watermark manager: picture and text watermarks in two pages, each a
// list of its kind beside the controls of the chosen row, with Reset, Save
// and Apply below. It edits a working set copied from the library and writes
// it back on Save, Apply or a confirmed close; its opener then writes the
// library's file and, after Apply, makes m_nSelIndex the current watermark.
class DlgWatermarkManage : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgWatermarkManage(QWidget *parent = nullptr);
    ~DlgWatermarkManage() override;

    // Wires the dialog and loads the library; once, after the first show.
    void initDialog();

    // Position grid cell 0 to 8 to margins (top, right, bottom, left), and
    // margins back to the cell that names them.
    static void cellToMargins(int nCell, QList<int> &lstMargin);
    static int marginsToCell(const QList<int> &lstMargin);
    static QString cellText(int nCell);
    // The preview frame for an item of w x h at zoom.
    static QSize previewFrameSize(int w, int h, double zoom);

    // How many previews were rendered (bursts of edits are coalesced).
    int renderCount() const { return m_nRenderCount; }
    bool isRendering() const { return m_bApplying; }
    WatermarkManageForm *form() const { return ui; }
    bool isPlacing() const { return m_pDlgScreenEdit != nullptr; }

    bool m_bApplyChoice = true; // the result carries a chosen watermark
    bool m_bSaved = false; // Save wrote the working set into the library
    int m_nSelIndex = -1; // library position of the watermark Apply chose

public slots:
    void show();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onChangeTabPage();
    void onPopViewListItemClicked(int index, QString qsName, int oldIndex);
    void onWaterMarkNameChenged(const QString &qsName);
    void onBtnAddClicked();
    void onBtnDeleteClicked();
    void onBtnResetClicked();
    void onBtnSaveClicked();
    void onBtnApplyClicked();
    void onSaveAllData();
    void onApplyImgEditParam(bool bShowDlg, bool bSaveImg);
    void onApplyImgEditParamDelay();
    void onApplyImgEditParamThread(bool bShowDlg, bool bSaveImg);
    void onBtnPicBrowseClicked();
    void onItemSizeLoaded(bool bPic, int w, int h);
    void onPosSetClicked();
    void onSpTransparency(int nVal);
    void onShowShadowSetDlg();
    void onShowShadowChanged();
    void onWatermarkTextEdited();
    void onFontNameIndexChanged(const QString &strName);
    void onFontSizeIndexChanged(const QString &strSize);
    void onBtnFontBoldClicked();
    void onBtnFontItalicClicked();
    void onBtnFontTUClicked();
    void onBtnFontTSClicked();
    void onSelColor(QColor clr);
    void onBtnPreviewClicked();
    void onGetCusRectDlgBg(const QString &strPath);
    void onShowCusRectDlg();
    void releaseDlgSnapshot();

private:
    void loadData();
    void loadItem(int nKey, bool bPic);
    void loadInfo(const WaterMarkInfo &info);
    void loadTextControls();
    void switchPage(QToolButton *pButton);
    bool isTextPage() const;
    WaterMarkInfo &currentInfo();
    WMCustomListWidget *currentList() const;
    WatermarkEditorFrame *currentFrame() const;
    WaterMarkInfo defaultRecord(bool bPic, const QString &strName) const;
    QList<WaterMarkInfo> workingList(const QMap<int, WaterMarkInfo> &set) const;
    QMap<int, WaterMarkInfo> withCurrentCopies() const;
    void writeBack(int nSelKey);
    bool isModified() const;
    bool isCurrentModified() const;
    void refreshButtons();
    void updatePosInfo();
    void setPosInfoText(const QList<int> &lstMargin, bool bPic);
    bool choosePicture(const QString &strFilter, const QString &strKey, const QString &strDefault);
    void showSelectTip();
    void updateTextImage(bool bResetSize);
    void showTextBackdrop();
    bool restoreEmptyText();
    void initFontNames();
    void initFontSizes();
    void setShadowText(QPushButton *pButton, const WaterMarkInfo &info);

    WatermarkManageForm *ui = nullptr;
    QMap<QToolButton *, int> m_mapPosBtn;
    QList<QToolButton *> m_lstPosBtn;
    QList<QToolButton *> m_lstPosBtn2;
    ShadowSetDlg *m_pShadowSetDlg = nullptr;
    const QImage *m_pSrcImage = nullptr;
    DlgSnapshot *m_pDlgSnapshot = nullptr;
    WaterMarkInfo m_picInfo;
    WaterMarkInfo m_textInfo;
    QMap<int, WaterMarkInfo> m_mapWaterMark;
    int m_nNextKey = 0;
    // The working-set key of each record of the library's list, in order:
    // how the current watermark follows when rows are deleted or added.
    QList<int> m_lstLibraryKeys;
    bool m_bPicPageLoaded = false;
    bool m_bTextPageLoaded = false;
    QString m_strCusRectBg;
    DlgScreenEditWaterMark *m_pDlgScreenEdit = nullptr;
    QString m_strLastText;
    bool m_bApplyPending = false;
    bool m_bShowDlg = false;
    bool m_bSaveImg = false;
    bool m_bApplying = false;
    bool m_bCloseWaiting = false;
    bool m_bApplyWaiting = false;
    bool m_bApplied = false;
    bool m_bLoading = false; // controls are being filled, not edited
    int m_nRenderCount = 0;
};
