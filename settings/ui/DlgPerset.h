#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "settings/PersetInfo.h"

#include <QPoint>
#include <QRect>
#include <QString>

class DlgWatermarkManage;
class FrmAudioOption;
class GwPrintResolution;
class PersetListItem;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class WhaterMarkMenuDlg;

// The preset manager: lists the user's own recording presets, adds, renames
// and deletes them, and edits the sources each preset records. Edits reach a
// preset (and its file) only on Save or Apply; Apply also makes the preset
// the current one and closes the window.
class DlgPerset : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgPerset(QWidget *parent = nullptr);
    ~DlgPerset() override;

    // Ends a running custom-area selection.
    void closeCustomSelect();

public slots:
    void setChange();
    void getVideoRect(int nIndex);
    void setCustomRect(int idx, QRect rc);
    void onUpdateAudioOptionInfo();

private slots:
    void restoreCurrent();
    void onRenamePreset();
    void onRestore();
    void lstLeftMenuShow();
    void onAMWaterMarkClicked();
    void onWatermarkManageFinished();
    void onShowWhaterMarkMenuDlg();
    void onPopViewListItemClicked(int index, QString qsName, int oldIndex);
    void onCmbDisplay(int n);
    void onCmbMic(int n);
    void onPersetSoundChanged(int n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Ui;

    void setupUi();
    void retranslateUi();
    void onAddPreset();
    void onDeletePreset();
    void onGetCurrent();
    void onSavePreset();
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    bool maybeSave(QListWidgetItem *item);
    bool saveToItem(PersetListItem *item, bool apply);
    void showSaveFailure();
    void loadPresetInfo(PersetInfo *pInfo);
    void initWatermarkMenu();
    void showWatermark(int index, const QString &qsName, bool byUser);
    void fitWatermarkText();
    void setCustomArea(const QRect &rc);
    void setEditingEnabled(bool enabled);
    QString elidedName(const QString &strName, int margin) const;
    void refreshItemNames();
    PersetListItem *currentPresetItem() const;

    Ui *ui = nullptr;
    bool m_bReady = false;
    QListWidgetItem *m_pPendingItem = nullptr;
    QMenu *m_pListMenu = nullptr;
    QAction *m_pActAdd = nullptr;
    QAction *m_pActRename = nullptr;
    QAction *m_pActDelete = nullptr;
    int m_nCaptureDisplay = 0;
    QPoint m_ptMenuPos;
    GwPrintResolution *m_pPrintResolution = nullptr;
    WhaterMarkMenuDlg *m_pWaterMarkMenu = nullptr;
    DlgWatermarkManage *m_pWaterMarkManage = nullptr;
    QString m_strRenderId;
    QString m_strCaptureId;
    int m_nMicPitch = 0;
    PersetInfo m_infoCurrent;
    double m_dSpeakerDelay = 0.0;
    double m_dMicDelay = 0.0;
    PersetInfo m_infoRestore; // the defaults "Restore" loads; kept alive for the audio rows
};
