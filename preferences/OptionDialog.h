/*
 * Declares a settings window that keeps its controls as member pointers, so that building,
 * loading, comparing and saving work on the same widgets. The form has to be built first, because
 * connectControls and retranslate dereference those pointers; loadSettings then fills the
 * controls. After that, control runs through the slots, for example from a changed audio codec to
 * the sample rates and channels that depend on it. OK arrives at accept, whereas Cancel goes
 * through close. Navigation buttons and pages sit in two parallel lists, where one index means the
 * same page.
 */
#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QColor>
#include <QList>
#include <QPointer>

class FrmHotkeyManger;
class MouseEffectDlg;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class YkAutoMoveScrollArea;
struct OptionItem;

// The Preferences dialog: eight pages (General, Recording Panel, Output,
// Sound, Camera, Mouse and Keystroke, Hotkeys, More) one below the other in a
// scrolling column, with a navigation bar that scrolls to a page and follows
// the scrolling. Nothing is applied before OK, which saves every page in a
// fixed order; closing otherwise compares with the stored values and asks.
class OptionDialog : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString listenGif MEMBER m_strListenGif)
    Q_PROPERTY(QColor linkFontColor MEMBER m_clrLinkFont)
    Q_PROPERTY(QString recFloatInfoGif MEMBER m_strRecFloatInfoGif)
    Q_PROPERTY(QString barImg MEMBER m_strBarImg)
    Q_PROPERTY(QString floatImg MEMBER m_strFloatImg)
public:
    // Start pages: 0 Mouse and Keystroke, 1 Output, 2 Sound, 3 Camera,
    // 4 Hotkeys, 5 General.
    explicit OptionDialog(QWidget *parent = nullptr);
    ~OptionDialog() override;

    // Only stores the number; the call itself neither scrolls nor checks a navigation button. The
    // numbers are those listed at the constructor, not positions in the column: 0 is Mouse and
    // Keystroke, which stands sixth there.
    void setStartPage(int nPage) { m_nStartPage = nPage; }
    int startPage() const { return m_nStartPage; }
    // Fills every page from the settings; called once before showing.
    bool loadSettings(QWidget *pHost);
    void saveSettings();
    // QMessageBox::No when nothing differs from the stored values, else the
    // user's answer to the save question (Yes, No or Cancel).
    int askSaveChanges();
    FrmHotkeyManger *hotkeyPage() const { return m_pHotkeyPage; }
    // The navigation button checked now (object name).
    QString checkedNavigation() const;

public slots:
    void accept() override;
    // Runs from the Reset to Default button in the bottom bar, not from OK or Cancel.
    void onRestor();
    void onResetReminds();
    // One slot for all eight navigation buttons. The buttons are checkable and belong to no group,
    // so a click toggles the pressed one and leaves the others alone until this slot sets them.
    void onNavigationClicked();
    // Runs on a signal of the embedded hotkey page rather than on a button of this form.
    void onShowEditHotKeySetDlg();
    // General, Recording Panel and More pages.
    void onRecRectBarChanged(int nState);
    void onRecFloatChanged(int nState);
    void onPanelChoosed();
    // Reached through a queued connection, so it runs after the spin box change has returned to
    // the event loop.
    void onRecTransChanged(int nValue);
    void onDealTransImg();
    void onCapturePannelChanged();
    void onCapturePannelTip();
    void onAutoUpdateChanged(int nState);
    void onLearnScreenCapture();
    void onShowEditModeTip();
    // Output page.
    void onCheckSupportCodec(int nIndex);
    void onVideoCodecChanged(int nIndex);
    void onCheckBitSelect(int nIndex);
    void onCheckVideoBitRateMode(int nIndex);
    void onVideoAudioCodecChanged(int nIndex);
    void onCheckVideoChannels(int nIndex);
    void onAudioSupportCodec(int nIndex);
    void onCheckAudioBitRateMode(int nIndex);
    void onCheckChannels(int nIndex);
    // Not a direct slot target: it needs the codec and the combo box to work on. The list is a
    // parameter because there are two sample-rate boxes; the codec handler in connectControls
    // passes the audio-only one.
    void onAudioSampleRateChange(int nCodec, QComboBox *pList);
    void onOutputFolderBrowseClicked();
    void onOutputSnapShotBrowseClicked();
    void onBtnOutputFileOpenClicked();
    void onBtnOutputSnapShotOpenClicked();
    void onShowCodeTip();
    void onShowVFRTip();
    void onShowKeyFrame();
    // Sound, Camera, Mouse and Keystroke pages.
    void onOpenAudioSetting();
    void onOpenCameraSetting();
    void showSystemCursorDlg();
    void onMouseCursorChanged(int nState);
    void onMKTrackShowChanged(int nState);
    void onMKEffecShowChanged(int nState);
    // Serves both colour groups, so the button passed in is what tells a click colour from an area
    // colour.
    void onSelectColor(QAbstractButton *pButton);
    // Both click-sound buttons lead here without an argument, so the slot itself has to find out
    // which side is being chosen.
    void onShowMouseEffectDlg();
    void onPopViewListItemClicked(int nIndex, QString strName, QString strPath);
    void onLowPerformanceLimit(bool bChecked);

signals:
    // For the main window; the dialog itself does not emit it.
    void sgOptionsAduio();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Cancel is wired to close(), so that button and closing the window from its frame pass
    // through this same event.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Form (OptionDialogForm.cpp).
    void buildForm();
    QWidget *buildNavigation();
    // The order of calls decides both the place in the column and the index in m_lstPages, which
    // must match the navigation buttons.
    QGroupBox *addPage(const char *pszName, const QString &strTitle);
    void buildGeneralPage();
    void buildPanelPage();
    void buildOutputPage();
    // nRow is passed by reference: it enters as the next free grid row and must leave as the next
    // free one, so that the rows added afterwards do not land on the same cells.
    void buildOutputVideoRows(class QGridLayout *pGrid, int &nRow);
    void buildOutputAudioRows(class QGridLayout *pGrid, int &nRow);
    void buildSoundAndCameraPages();
    void buildMousePage();
    // bArea selects the area row (true) or the click row (false): object names, label and the
    // group member that is set. nRow is by value here, so the caller does the counting.
    void buildMouseColorRow(class QGridLayout *pGrid, int nRow, bool bArea);
    void buildKeystrokeRows(class QGridLayout *pGrid, int &nRow);
    void buildHotkeyPage();
    void buildMorePage();
    QWidget *buildButtonBar();
    // Needs the whole form in place, since it uses the member pointers and looks up further
    // buttons by object name. Call it once: a second call would connect everything twice and run
    // each slot twice per signal.
    void connectControls();
    QCheckBox *addCheck(QVBoxLayout *pLayout, const char *pszName, const QString &strText);
    QToolButton *tipButton(const char *pszName, QWidget *pParent);
    // Sets the texts that the build methods leave empty, and the page titles again; it needs the
    // navigation, the pages and the button bar to exist.
    void retranslate();

    // Output rules (OptionDialogOutput.cpp).
    void fillAudioQualities(bool bLossless);
    void fillVideoAudioBitRates(bool bLossless);
    void fillFrameRates(int nFormat);
    void selectStoredAudioCodec(int nDefaultCodec);
    void selectStoredVideoAudioCodec(int nDefaultCodec);
    // Works on any pair of channel and codec boxes, which lets the video and audio-only halves
    // share one rule. The codec handler passes false for bWarn.
    void checkChannels(QComboBox *pChannels, QComboBox *pCodecs, bool bWarn);
    void showTipMenu(const QString &strName, int nWidth, const QString &strText, QWidget *pAnchor);
    void chooseFolder(QLineEdit *pEdit);
    void updateCodecTip();
    static void openFolderInExplorer(const QString &strPath);

    // Store (OptionDialogStore.cpp).
    void loadMousePage();
    void loadGeneralAndMore();
    void loadOutputPage();
    void loadOutputSelections();
    void loadPanelAndUpdates();
    void saveOutput();
    void saveMouse();
    void saveGeneralAndMore();
    bool outputDiffers() const;
    bool checksDiffer() const;
    bool moreDiffers() const;
    void resetMouse();
    void resetOutput();
    void resetGeneralAndMore();
    QList<int> outputIndexes() const;

    // Pages' helpers.
    void renderPanelPreview(const QString &strPicture, QLabel *pLabel);
    void startHelpAnimation();
    void followScroll();
    void clickStartPage();
    void fitToPages();
    void setSoundButtonText(QToolButton *pButton, const QString &strPath);
    void checkColorButton(bool bArea);
    int keystrokeSizeIndex() const;
    static void markFrame(QWidget *pFrame, bool bChecked);

    // A raw pointer: it does not turn null by itself when the widget it points to is destroyed.
    QWidget *m_pHost = nullptr;
    // -1 is none of the start pages, so it marks that no page was asked for.
    int m_nStartPage = -1;
    bool m_bOpenAtOutput = false;
    // Until the user scrolls or navigates, the start page stays at the top
    // while the column settles its size after showing.
    bool m_bHoldStartPage = false;
    bool m_bClickingStart = false;
    bool m_bAudioDialogOpened = false;
    // Both start as invalid QColor values until a colour is assigned.
    QColor m_markColors[2];
    QString m_strLeftClickSound;
    QString m_strRightClickSound;
    int m_nStoredVideoAudioCodec = 0;
    int m_nStoredAudioCodec = 0;
    QList<int> m_lstInitialIndexes;
    MouseEffectDlg *m_pClickSoundPicker = nullptr;
    bool m_bPickingLeftSound = false;
    QMovie *m_pHelpMovie = nullptr;

    // This string and the four members after it are written through the Q_PROPERTY entries with
    // MEMBER. Such a write assigns the member directly and calls no setter, so a picture already
    // on show does not change by itself.
    QString m_strListenGif;
    QColor m_clrLinkFont;
    QString m_strRecFloatInfoGif;
    QString m_strBarImg;
    QString m_strFloatImg;

    // Frame and navigation.
    YkAutoMoveScrollArea *m_pScrollArea = nullptr;
    // Parent of the pages. It and m_pPagesLayout must exist before the first addPage call, which
    // uses both.
    QWidget *m_pContents = nullptr;
    QVBoxLayout *m_pPagesLayout = nullptr;
    // Last item of the column but not a page, so it is missing from m_lstPages on purpose for
    // anything that walks the pages.
    QWidget *m_pSpacer = nullptr;
    // Same order and length as kPages and m_lstPages; index 2 is Output in each of them.
    QList<QPushButton *> m_lstNavButtons;
    QList<QGroupBox *> m_lstPages;
    QPushButton *m_pBtnRestor = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    // The two groups are separate, so choosing an area colour does not uncheck the click colour.
    QButtonGroup *m_pAreaColorGroup = nullptr;
    QButtonGroup *m_pClickColorGroup = nullptr;

    // General.
    QCheckBox *m_pChbCountdown = nullptr;
    QCheckBox *m_pChbBeep = nullptr;
    QCheckBox *m_pChbShowBoundary = nullptr;
    // Created like the others but hidden, so it stays valid to read and set although the user does
    // not see it.
    QCheckBox *m_pChbMoveRegion = nullptr;
    QCheckBox *m_pChbHideIcon = nullptr;
    QCheckBox *m_pChbAutoHide = nullptr;
    QCheckBox *m_pChbHidePannel = nullptr;
    QCheckBox *m_pChbAutoPerview = nullptr;
    QCheckBox *m_pChbRecToolBar = nullptr;
    QCheckBox *m_pChbSelectLastRec = nullptr;
    // Recording Panel.
    QFrame *m_pFrmPanelChooseBar = nullptr;
    QFrame *m_pFrmPanelChooseFloat = nullptr;
    QCheckBox *m_pChRecRectBar = nullptr;
    QCheckBox *m_pChRecFloat = nullptr;
    QLabel *m_pLabBarImg = nullptr;
    QLabel *m_pLabFloatImg = nullptr;
    QLabel *m_pLabInfoGif = nullptr;
    // Percent, limited to 20 to 100; a smaller or larger value set from code is clamped to that
    // range.
    QSpinBox *m_pSpinRecTrans = nullptr;
    QCheckBox *m_pChbHideFloatBar = nullptr;
    QCheckBox *m_pChbCapturePannel = nullptr;
    QToolButton *m_pBtnCapTip = nullptr;
    // Output.
    QLineEdit *m_pEdtSaveFile = nullptr;
    QLineEdit *m_pEdtSnapShotFile = nullptr;
    QComboBox *m_pCmbImgFormat = nullptr;
    QComboBox *m_pCbType = nullptr;
    QFrame *m_pFrmVideoCodec = nullptr;
    QComboBox *m_pCbVideoCodec = nullptr;
    QToolButton *m_pBtnCodeTip = nullptr;
    QComboBox *m_pCbBitSelect = nullptr;
    QFrame *m_pFrmVideoFrameRate = nullptr;
    QComboBox *m_pCbVideoFrameRate = nullptr;
    QComboBox *m_pCbVideoFrameRateMode = nullptr;
    QComboBox *m_pCmbKeyFrame = nullptr;
    QComboBox *m_pCbVideoQuality = nullptr;
    QFrame *m_pFrmVideoBitRate = nullptr;
    QComboBox *m_pCbVideoBitRate = nullptr;
    QLabel *m_pLabel37 = nullptr;
    QComboBox *m_pCbVideoAudioBitRate = nullptr;
    QList<QWidget *> m_lstVideoAudioRows;
    QComboBox *m_pCbVideoAudioCodec = nullptr;
    QComboBox *m_pCbVideoSampleRate = nullptr;
    QComboBox *m_pCbVideoChannels = nullptr;
    QLabel *m_pLblSysDisplay = nullptr;
    QFrame *m_pFrame19 = nullptr;
    QComboBox *m_pCbAudioFormat = nullptr;
    QComboBox *m_pCbAudioCodec = nullptr;
    QComboBox *m_pCbAudioQuality = nullptr;
    QFrame *m_pFrmAudioBitRate = nullptr;
    QComboBox *m_pCbAudioBitRate = nullptr;
    QComboBox *m_pCbSampleRate = nullptr;
    QComboBox *m_pCbChannels = nullptr;
    // Mouse and Keystroke.
    QCheckBox *m_pChbCursor = nullptr;
    QToolButton *m_pBtnCursor = nullptr;
    QCheckBox *m_pChbClick = nullptr;
    QCheckBox *m_pChbArea = nullptr;
    QCheckBox *m_pChbMKEffect = nullptr;
    QFrame *m_pFrmMKEffect = nullptr;
    QToolButton *m_pBtnLMKEffect = nullptr;
    QToolButton *m_pBtnRMKEffect = nullptr;
    QCheckBox *m_pChMKTrackShow = nullptr;
    QFrame *m_pFrmMouseKey = nullptr;
    QCheckBox *m_pChbKeyboard = nullptr;
    QCheckBox *m_pChbMouseButton = nullptr;
    // The three size buttons exclude each other because they share one parent, so at most one is
    // checked.
    QToolButton *m_pBtnMKSmall = nullptr;
    QToolButton *m_pBtnMKMedium = nullptr;
    QToolButton *m_pBtnMKLarge = nullptr;
    QComboBox *m_pCmbMKPos = nullptr;
    // Hotkeys.
    FrmHotkeyManger *m_pHotkeyPage = nullptr;
    // More.
    QComboBox *m_pCbCaptureMode = nullptr;
    QToolButton *m_pBtnScreenCaptureTips = nullptr;
    QComboBox *m_pCmbHardware = nullptr;
    QFrame *m_pFrmEditMode = nullptr;
    // Label of the edit mode row. It is a grid cell of its own beside m_pFrmEditMode, so hiding or
    // showing that row takes both members.
    QLabel *m_pLabel12 = nullptr;
    QComboBox *m_pCbEditMode = nullptr;
    QToolButton *m_pBtnEditModeTip = nullptr;
    QCheckBox *m_pChbAutoUpdates = nullptr;
    QCheckBox *m_pChbUpdateOnExit = nullptr;
    QCheckBox *m_pChbAutoRun = nullptr;
    QCheckBox *m_pChbAdmin = nullptr;
    QCheckBox *m_pChbOnlyMini = nullptr;
    QPushButton *m_pBtnResetReminds = nullptr;
    // Excludes m_pRdbExit as a sibling radio button; one of the two is checked from the start.
    QRadioButton *m_pRdbMinimize = nullptr;
    QRadioButton *m_pRdbExit = nullptr;
    QPushButton *m_pBtnSoundSettings = nullptr;
    QPushButton *m_pBtnCameraSetting = nullptr;
};
