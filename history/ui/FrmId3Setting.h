#pragma once

#include "Gorvane/ID3Info.h"

#include <QFrame>
#include <QImage>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The page on which the user edits the media tags of one history file: its
// name, title, artist, album, composer, year, genre, comments and cover.
// The tags are read and written by the tag library (getID3Info/setID3Info).
class FrmId3Setting : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QImage id3VideoImg MEMBER m_imgVideoCover)
    Q_PROPERTY(QImage id3AudioImg MEMBER m_imgAudioCover)
public:
    explicit FrmId3Setting(QWidget *parent = nullptr);
    ~FrmId3Setting() override;

    // Starts a visit: the tags are read a moment later.
    void initFileInfo(const QString &filePath);
    bool isChanged();
    QString currentFile() const { return m_strFilePath; }

    // The genres offered, "None" first (genre names are not translated).
    static QStringList genreNames();

public slots:
    void onSaveId3();
    void onRestore();
    void onIgnore();
    void onBtnAddArtwork();
    void onBtnRotateLeft();
    void onBtnRotateRight();
    void onBtnDeleteCover();

signals:
    // Saved; newFilename is the new base name when the user changed it.
    void sigCompleted(const QString &newFilename);
    void sigBack();

private:
    void buildForm();
    QFrame *buildContentLeft(QWidget *pParent);
    QFrame *buildContentRight(QWidget *pParent);
    QFrame *buildBottom(QWidget *pParent);
    void loadTags();
    void fillForm(bool bWait);
    void showGenre(const QString &strGenre);
    void refreshCover();
    void redrawCover();
    QPixmap rotatedCover(const QPixmap &source) const;
    QPixmap scaledToLabel(const QPixmap &source) const;
    ID3Info buildRecord();
    QString newFileName() const;
    QImage defaultCover() const;

    QString m_strFilePath;
    QPixmap m_pixCover; // as shown, scaled to the picture label
    int m_nRotation = 0; // degrees added by the rotate buttons
    QString m_strCoverFormat;
    bool m_bIsVideo = false;
    ID3Info m_fileInfo; // as read from the file
    QImage m_imgVideoCover;
    QImage m_imgAudioCover;
    bool m_bNoCover = true;
    // The cover at its own size (saved as it is, or turned, when changed).
    QPixmap m_pixCoverSource;
    // The user chose or removed a picture since the tags were read.
    bool m_bCoverReplaced = false;

    QFrame *m_pFrmContent = nullptr;
    QLineEdit *m_pEdtFileName = nullptr;
    QLineEdit *m_pLedTitle = nullptr;
    QLineEdit *m_pLedArtist = nullptr;
    QLineEdit *m_pLedAlbum = nullptr;
    QLineEdit *m_pLedComposer = nullptr;
    QLineEdit *m_pLedYear = nullptr;
    QLineEdit *m_pLedTrack = nullptr;
    QComboBox *m_pCbGenre = nullptr;
    QPlainTextEdit *m_pTedComments = nullptr;
    QLabel *m_pLblShow = nullptr;
    QLabel *m_pLblNoCover = nullptr;
    QFrame *m_pFrmEdit = nullptr;
    QCheckBox *m_pChbSkip = nullptr;
};
