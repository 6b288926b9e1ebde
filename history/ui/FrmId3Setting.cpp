/*
 * Shows the tags, cover and name of one media file in a form and writes the edits back.
 * initFileInfo() takes the path and a timer runs loadTags(), which reads the tags into m_fileInfo
 * and has fillForm() copy them to the widgets. buildRecord() goes the other way, serving both
 * isChanged() and onSaveId3(). m_fileInfo stays the reference for comparing and restoring, while
 * the cover lives in m_pixCoverSource at full size, with the turn kept apart in m_nRotation. A
 * save does not rename the file: sigCompleted hands the new name to the receiver.
 */
#include "history/ui/FrmId3Setting.h"

#include "Framework/YkPicture.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "Gorvane/Gorvane.h"
#include "Utility/Log.h"
#include "history/ui/HistoryFileListWidget.h"
#include "settings/ParameterInfo.h"
#include "uikit/ProgressDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {
const char *const kImagePathKey = "id3cover/imagePath";
const char *const kSkipKey = "Remind/SaveId3Setting";
const int kMaxFileName = 64;

// These helpers give each widget an object name, which is what #name rules in a style sheet and
// findChild() match; altering a string can silently drop its styling.
QFrame *namedFrame(QWidget *pParent, const char *pszName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QString::fromLatin1(pszName));
    return pFrame;
}

QLabel *namedLabel(QWidget *pParent, const char *pszName, const QString &strText)
{
    auto *pLabel = new QLabel(strText, pParent);
    pLabel->setObjectName(QString::fromLatin1(pszName));
    return pLabel;
}

QLineEdit *namedEdit(QWidget *pParent, const char *pszName)
{
    auto *pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(QString::fromLatin1(pszName));
    return pEdit;
}

QToolButton *namedToolButton(QWidget *pParent, const char *pszName, const QString &strTip)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(QString::fromLatin1(pszName));
    pButton->setToolTip(strTip);
    return pButton;
}

// Drawn only when the skin gives no default cover: a card with a film strip for
// videos, a note for sound.
QImage drawnCover(bool bVideo)
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x3a, 0x3f, 0x47));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd8, 0xdc, 0xe2));
    // The card covers 60 to 180 by 80 to 160 and so sits in the middle of the 240 square; the
    // triangle in the background colour looks cut out of it.
    if (bVideo) {
        painter.drawRoundedRect(QRectF(60, 80, 120, 80), 8, 8);
        painter.setBrush(QColor(0x3a, 0x3f, 0x47));
        const QPointF triangle[3] = {{108, 100}, {108, 140}, {140, 120}};
        painter.drawPolygon(triangle, 3);
    } else {
        painter.drawEllipse(QPointF(100, 160), 22, 16);
        painter.drawRect(QRectF(116, 70, 7, 92));
        painter.drawRect(QRectF(116, 70, 40, 10));
    }
    return image;
}
} // namespace

FrmId3Setting::FrmId3Setting(QWidget *parent)
    : QFrame(parent)
{
    buildForm();
}

FrmId3Setting::~FrmId3Setting() = default;

// Built once, on the first call, so the translated None keeps the language that was active then.
// The other names are left untranslated, as the shown text is also the text written into the tag.
QStringList FrmId3Setting::genreNames()
{
    static const QStringList lstGenres = {tr("None"), "Alternative", "Blues / R&B", "Books & Spoken",
        "Children's Music", "Classical", "Country", "Dance", "Easy Listening", "Electronic", "Folk", "Hip Hop / Rap",
        "Holiday", "House", "Industrial", "Jazz", "New Age", "Pop", "Religious", "Rock", "Soundtrack", "Techno",
        "Trance", "Unclassifiable", "World"};
    return lstGenres;
}

void FrmId3Setting::buildForm()
{
    setObjectName("FrmId3Setting");
    setWindowTitle(tr("Frame"));
    auto *pLayout = new QVBoxLayout(this);
    QFrame *pTitle = namedFrame(this, "frmTittle");
    QLabel *pHeading = namedLabel(pTitle, "lblTittle", tr("Refine your media messages and label your creations"));
    pHeading->setAlignment(Qt::AlignCenter);
    pHeading->setWordWrap(true);
    (new QVBoxLayout(pTitle))->addWidget(pHeading);
    pLayout->addWidget(pTitle);

    m_pFrmContent = namedFrame(this, "frmContent");
    auto *pContent = new QVBoxLayout(m_pFrmContent);
    QFrame *pFile = namedFrame(m_pFrmContent, "frmChangeFile");
    auto *pFileRow = new QHBoxLayout(pFile);
    pFileRow->setContentsMargins(0, 0, 0, 0);
    pFileRow->addWidget(namedLabel(pFile, "lblFile", tr("File Name:")));
    m_pEdtFileName = namedEdit(pFile, "edtFileName");
    // The name becomes a file name: the rename's limit, not a longer one.
    m_pEdtFileName->setMaxLength(kMaxFileName);
    pFileRow->addWidget(m_pEdtFileName, 1);
    pContent->addWidget(pFile);
    auto *pColumns = new QHBoxLayout;
    pColumns->addWidget(buildContentLeft(m_pFrmContent), 3);
    pColumns->addWidget(buildContentRight(m_pFrmContent), 2);
    pContent->addLayout(pColumns, 1);
    pLayout->addWidget(m_pFrmContent, 1);
    pLayout->addWidget(buildBottom(this));
}

QFrame *FrmId3Setting::buildContentLeft(QWidget *pParent)
{
    QFrame *pLeft = namedFrame(pParent, "frmContentLeft");
    auto *pGrid = new QGridLayout(pLeft);
    pGrid->setContentsMargins(0, 0, 0, 0);
    const auto addRow = [pGrid, pLeft](const char *pszLabel, const QString &strText, QWidget *pField) {
        const int nRow = pGrid->rowCount();
        QLabel *pLabel = namedLabel(pLeft, pszLabel, strText);
        pGrid->addWidget(pLabel, nRow, 0);
        pGrid->addWidget(pField, nRow, 1);
        return pLabel;
    };
    m_pLedTitle = namedEdit(pLeft, "ledTitle");
    addRow("lblTitle", tr("Title:"), m_pLedTitle);
    m_pLedArtist = namedEdit(pLeft, "ledArtist");
    addRow("lblArtist", tr("Artist:"), m_pLedArtist);
    m_pLedAlbum = namedEdit(pLeft, "ledAlbum");
    addRow("lblAlbum", tr("Album:"), m_pLedAlbum);
    m_pLedComposer = namedEdit(pLeft, "ledComposer");
    addRow("lblComposer", tr("Composer:"), m_pLedComposer);
    m_pLedYear = namedEdit(pLeft, "ledYear");
    m_pLedYear->setMaxLength(4);
    m_pLedYear->setValidator(new QIntValidator(0, 9999, m_pLedYear));
    addRow("lblYear", tr("Year:"), m_pLedYear);
    m_pCbGenre = new QComboBox(pLeft);
    m_pCbGenre->setObjectName("cbGenre");
    m_pCbGenre->setFocusPolicy(Qt::NoFocus);
    m_pCbGenre->addItems(genreNames());
    addRow("lblGenre", tr("Genre:"), m_pCbGenre);
    m_pTedComments = new QPlainTextEdit(pLeft);
    m_pTedComments->setObjectName("tedComments");
    addRow("label", tr("Comments:"), m_pTedComments)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLedTrack = namedEdit(pLeft, "ledTrackLeft");
    m_pLedTrack->setValidator(new QIntValidator(0, 9999, m_pLedTrack));
    // The track field is hidden but still filled by fillForm() and read by buildRecord(), which is
    // how a file's track number survives a save.
    addRow("lblTrack", tr("Track:"), m_pLedTrack)->hide();
    m_pLedTrack->hide();
    return pLeft;
}

QFrame *FrmId3Setting::buildContentRight(QWidget *pParent)
{
    QFrame *pRight = namedFrame(pParent, "frmContentRight");
    auto *pColumn = new QVBoxLayout(pRight);
    pColumn->setContentsMargins(0, 0, 0, 0);
    m_pLblShow = namedLabel(pRight, "lblShow", QString());
    m_pLblShow->setAlignment(Qt::AlignCenter);
    m_pLblShow->setMinimumSize(160, 160);
    // Ignored keeps the pixmap's size out of the layout. Otherwise a cover scaled to the label
    // would set the label's size hint, which in turn feeds the next scaling.
    m_pLblShow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pColumn->addWidget(m_pLblShow, 1);
    m_pLblNoCover = namedLabel(pRight, "lblNoCover", tr("No Cover"));
    m_pLblNoCover->setAlignment(Qt::AlignCenter);
    pColumn->addWidget(m_pLblNoCover);
    QToolButton *pAdd = namedToolButton(pRight, "btnfrmAddArtWork", tr("Select a photo"));
    auto *pAddRow = new QHBoxLayout;
    pAddRow->addStretch();
    pAddRow->addWidget(pAdd);
    // Delete and the two turns share one frame so that refreshCover() can hide them together when
    // there is no cover; adding a picture stays available.
    m_pFrmEdit = namedFrame(pRight, "frmEdit");
    auto *pEditRow = new QHBoxLayout(m_pFrmEdit);
    pEditRow->setContentsMargins(0, 0, 0, 0);
    QToolButton *pDel = namedToolButton(m_pFrmEdit, "btnDel", tr("Remove current photo"));
    QToolButton *pLeft = namedToolButton(m_pFrmEdit, "btnRotateLeft", tr("Rotate Left"));
    QToolButton *pRightTurn = namedToolButton(m_pFrmEdit, "btnRotateRight", tr("Rotate Right"));
    pEditRow->addWidget(pDel);
    pEditRow->addWidget(pLeft);
    pEditRow->addWidget(pRightTurn);
    pAddRow->addWidget(m_pFrmEdit);
    pAddRow->addStretch();
    pColumn->addLayout(pAddRow);
    connect(pAdd, &QToolButton::clicked, this, &FrmId3Setting::onBtnAddArtwork);
    connect(pDel, &QToolButton::clicked, this, &FrmId3Setting::onBtnDeleteCover);
    connect(pLeft, &QToolButton::clicked, this, &FrmId3Setting::onBtnRotateLeft);
    connect(pRightTurn, &QToolButton::clicked, this, &FrmId3Setting::onBtnRotateRight);
    return pRight;
}

QFrame *FrmId3Setting::buildBottom(QWidget *pParent)
{
    QFrame *pBottom = namedFrame(pParent, "frmBottomSave");
    auto *pRow = new QHBoxLayout(pBottom);
    m_pChbSkip = new QCheckBox(tr("Always display when saving"), pBottom);
    m_pChbSkip->setObjectName("chbSkip");
    pRow->addWidget(m_pChbSkip);
    pRow->addStretch();
    const auto addButton = [pBottom, pRow](const char *pszName, const QString &strText) {
        auto *pButton = new QPushButton(strText, pBottom);
        pButton->setObjectName(QString::fromLatin1(pszName));
        pRow->addWidget(pButton);
        return pButton;
    };
    connect(addButton("btnRestore", tr("Restore")), &QPushButton::clicked, this, &FrmId3Setting::onRestore);
    connect(addButton("btnIgnore", tr("Ignore")), &QPushButton::clicked, this, &FrmId3Setting::onIgnore);
    connect(addButton("btnSave", tr("Complete")), &QPushButton::clicked, this, &FrmId3Setting::onSaveId3);
    return pBottom;
}

// Returns before the tags are read; loadTags() follows from the event loop after 5 ms. Until then
// the fields still hold their former contents.
void FrmId3Setting::initFileInfo(const QString &filePath)
{
    Log("FrmId3Setting", 2, "initFileInfo!");
    m_strFilePath = filePath;
    m_pFrmContent->setEnabled(true);
    m_pChbSkip->setChecked(YkSettings::instance()->applicationParam(kSkipKey, false).toBool());
    m_bIsVideo = ParameterInfo::isVideoFormatId(ParameterInfo::getFormatIdByExtension(QFileInfo(filePath).suffix()));
    QTimer::singleShot(5, this, &FrmId3Setting::loadTags);
}

void FrmId3Setting::loadTags()
{
    // Emptied first, so that a failed read cannot leave the previous file's tags in the record.
    // The form is filled either way.
    m_fileInfo = ID3Info();
    if (!getID3Info(m_strFilePath, m_fileInfo))
        Log("FrmId3Setting", 2, "Load file failed!");
    fillForm(true);
}

// Copies m_fileInfo into the widgets; with bWait a box is shown for half a second first. That time
// is fixed, as the tags have already been read, and onRestore() skips the box.
void FrmId3Setting::fillForm(bool bWait)
{
    m_pEdtFileName->setText(QFileInfo(m_strFilePath).completeBaseName());
    if (bWait) {
        ProgressDialog wait(this);
        wait.setObjectName("dlgLoadingId3");
        wait.setText(tr("Loading file info, please wait..."));
        QTimer::singleShot(500, &wait, &QDialog::accept);
        wait.exec();
    }
    m_pLedTitle->setText(m_fileInfo.title);
    m_pLedArtist->setText(m_fileInfo.artist);
    m_pLedAlbum->setText(m_fileInfo.album);
    m_pLedComposer->setText(m_fileInfo.composer);
    m_pTedComments->setPlainText(m_fileInfo.comments);
    showGenre(m_fileInfo.genre);
    // 0 means no value and is shown as an empty field; buildRecord() reverses this, as toInt() of
    // an empty text is 0. 1999 becomes "1999" and back.
    m_pLedYear->setText(m_fileInfo.year ? QString::number(m_fileInfo.year) : QString());
    m_pLedTrack->setText(m_fileInfo.track ? QString::number(m_fileInfo.track) : QString());
    m_bCoverReplaced = false;
    m_pixCover = QPixmap();
    m_pixCoverSource = QPixmap();
    if (!m_fileInfo.cover.isNull()) {
        m_pixCoverSource = m_fileInfo.cover;
        m_pixCover = scaledToLabel(m_fileInfo.cover);
        m_strCoverFormat = m_fileInfo.coverFormat;
    }
    // refreshCover() has to come first: it may put the default picture into m_pixCoverSource,
    // which redrawCover() then draws.
    refreshCover();
    redrawCover();
}

// Selects a genre by its shown text. The tag's plain None is matched to the translated entry, and
// a genre that is not in the list is appended, so that saving writes it back unchanged.
void FrmId3Setting::showGenre(const QString &strGenre)
{
    if (strGenre.isEmpty())
        return;
    const QString strShown = strGenre == "None" ? tr("None") : strGenre;
    int nIndex = m_pCbGenre->findText(strShown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (nIndex < 0) {
        m_pCbGenre->addItem(strShown);
        nIndex = m_pCbGenre->count() - 1;
    }
    m_pCbGenre->setCurrentIndex(nIndex);
}

QImage FrmId3Setting::defaultCover() const
{
    // The skin's pictures arrive with the style sheet; a page filled before
    // it is shown would otherwise take the drawn ones.
    ensurePolished();
    const QImage &image = m_bIsVideo ? m_imgVideoCover : m_imgAudioCover;
    return image.isNull() ? drawnCover(m_bIsVideo) : image;
}

// Fits a picture into the label's size at the moment of the call: 1000 by 500 in a 200 by 200
// label gives 200 by 100. The result is for display; saving starts from m_pixCoverSource.
QPixmap FrmId3Setting::scaledToLabel(const QPixmap &source) const
{
    return source.scaled(m_pLblShow->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Decides between a real cover and the default one by m_pixCover being null. Afterwards it is
// filled in both cases, so only m_bNoCover tells them apart; to get the default again, clear
// m_pixCover before the call, or the picture in it passes for a real cover.
void FrmId3Setting::refreshCover()
{
    if (m_pixCover.isNull()) {
        m_pixCoverSource = QPixmap::fromImage(defaultCover());
        m_pixCover = scaledToLabel(m_pixCoverSource);
        m_strCoverFormat = "JPEG";
        m_pFrmEdit->hide();
        m_pLblNoCover->show();
        m_pLblShow->setPixmap(m_pixCover);
        m_bNoCover = true;
        return;
    }
    m_pFrmEdit->show();
    m_pLblNoCover->hide();
    m_bNoCover = false;
}

// Turns a copy by the whole angle. Each redraw starts from the unturned source, so repeated turns
// do not add up smoothing losses.
QPixmap FrmId3Setting::rotatedCover(const QPixmap &source) const
{
    return source.transformed(QTransform().rotate(m_nRotation), Qt::SmoothTransformation);
}

void FrmId3Setting::redrawCover()
{
    m_pLblShow->setPixmap(scaledToLabel(rotatedCover(m_pixCoverSource)));
}

// The angle is not wrapped: four left turns give -360, and buildRecord() takes the remainder by
// 360 to see that the picture stands as before. Positive angles turn clockwise.
void FrmId3Setting::onBtnRotateLeft()
{
    m_nRotation -= 90;
    redrawCover();
}

void FrmId3Setting::onBtnRotateRight()
{
    m_nRotation += 90;
    redrawCover();
}

// A null m_pixCover makes refreshCover() bring in the default picture and set m_bNoCover, so
// buildRecord() leaves the cover out. m_bCoverReplaced lets isChanged() notice the removal.
void FrmId3Setting::onBtnDeleteCover()
{
    m_pixCover = QPixmap();
    m_bCoverReplaced = true;
    refreshCover();
    redrawCover();
}

// Picks, reads and shows a new cover. Members and the stored path change only after a successful
// read, so cancelling or an unreadable picture keeps the present cover.
void FrmId3Setting::onBtnAddArtwork()
{
    QString strStart = YkSettings::instance()->applicationParam(kImagePathKey, QString()).toString();
    if (strStart.isEmpty())
        strStart = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation).value(0);
    const QString strFilter = tr("All Supported Images") + " (*.jpg;*.jpeg;*.png;*.bmp);;" + tr("JPEG Images")
        + " (*.jpg;*.jpeg);;" + tr("PNG Images") + " (*.png);;" + tr("BMP Images") + " (*.bmp)";
    const QString strFile
        = QFileDialog::getOpenFileName(this, YkProductInfo::instance()->productName(), strStart, strFilter);
    if (strFile.isEmpty())
        return;
    QImage image;
    const YkPicture::Result result = YkPicture::read(strFile, &image);
    if (result == YkPicture::TooLarge) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(), YkPicture::message(result));
        return;
    }
    if (result != YkPicture::Read) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(), tr("Failed to edit metadata!"));
        return;
    }
    YkSettings::instance()->setApplicationParam(kImagePathKey, strFile);
    m_strCoverFormat = QFileInfo(strFile).completeSuffix();
    m_pixCoverSource = QPixmap::fromImage(image);
    m_pixCover = scaledToLabel(m_pixCoverSource);
    m_bCoverReplaced = true;
    refreshCover();
    redrawCover();
}

// Goes back to the tags last read, without reading the file again. The angle must be 0 before
// fillForm(), which redraws the cover with it. The unticked box reaches the settings only with
// Ignore or Complete.
void FrmId3Setting::onRestore()
{
    m_nRotation = 0;
    m_pChbSkip->setChecked(false);
    fillForm(false);
}

void FrmId3Setting::onIgnore()
{
    YkSettings::instance()->setApplicationParam(kSkipKey, m_pChbSkip->isChecked());
    emit sigBack();
}

// Gathers from the widgets what a save would write. It also redraws the cover, so it is not a pure
// read, and isChanged() has that effect too.
ID3Info FrmId3Setting::buildRecord()
{
    ID3Info record;
    record.title = m_pLedTitle->text();
    record.artist = m_pLedArtist->text();
    record.album = m_pLedAlbum->text();
    record.comments = m_pTedComments->toPlainText();
    // None is stored untranslated, so that the tag does not depend on the program's language;
    // showGenre() does the reverse.
    record.genre = m_pCbGenre->currentText() == tr("None") ? QString("None") : m_pCbGenre->currentText();
    record.year = m_pLedYear->text().toInt();
    record.track = m_pLedTrack->text().toInt();
    record.composer = m_pLedComposer->text();
    // What the page does not edit is written back as it was read.
    record.albumArtist = m_fileInfo.albumArtist;
    record.coverFormat = m_strCoverFormat;
    redrawCover();
    if (m_bNoCover)
        return record;
    // Three conditions let the original bytes be reused: the same picture, a full number of turns
    // (360 and -360 leave 0, 90 does not) and raw data at hand. If one fails, the picture is made
    // from m_pixCoverSource below.
    if (!m_bCoverReplaced && m_nRotation % 360 == 0 && !m_fileInfo.coverData.isEmpty()) {
        // The picture stays byte for byte as it was.
        record.cover = m_fileInfo.cover;
        record.coverFormat = m_fileInfo.coverFormat;
        record.coverData = m_fileInfo.coverData;
        record.coverKept = true;
        return record;
    }
    // A changed or turned cover is saved at its own size, not the label's.
    record.cover = rotatedCover(m_pixCoverSource);
    return record;
}

// Compares what a save would write now with the tags as loaded. The file name is tested on its
// own, as it is not part of the record. m_bCoverReplaced counts without comparing pictures, so
// choosing the same picture again is a change.
bool FrmId3Setting::isChanged()
{
    const ID3Info record = buildRecord();
    return m_pEdtFileName->text() != QFileInfo(m_strFilePath).completeBaseName() || record.year != m_fileInfo.year
        || record.title != m_fileInfo.title || record.artist != m_fileInfo.artist || record.album != m_fileInfo.album
        || record.composer != m_fileInfo.composer || record.genre != m_fileInfo.genre
        || record.comments != m_fileInfo.comments || record.albumArtist != m_fileInfo.albumArtist
        // The default cover's format says nothing: only a real cover's counts.
        || m_bCoverReplaced || (!m_bNoCover && record.coverFormat != m_fileInfo.coverFormat);
}

// The typed name filtered as the list's rename filters it; empty when it is
// unchanged or nothing usable is left.
QString FrmId3Setting::newFileName() const
{
    const QString strCurrent = QFileInfo(m_strFilePath).completeBaseName();
    const QString strTyped = m_pEdtFileName->text();
    if (strTyped == strCurrent)
        return QString();
    const QString strClean = HistoryFileListWidget::cleanFileName(strTyped).left(kMaxFileName);
    // The names . and .. stand for directories and cannot serve a file. The last test catches a
    // typed text that differs from the present name only in what the cleaning takes out.
    if (strClean.isEmpty() || strClean == "." || strClean == ".." || strClean == strCurrent)
        return QString();
    return strClean;
}

// Writes the tags, then reports the new name. m_strFilePath still holds the old path when
// sigCompleted goes out, which lets the receiver find the file to rename. With no file set nothing
// happens.
void FrmId3Setting::onSaveId3()
{
    if (m_strFilePath.isEmpty())
        return;
    // Closed against input while saving. A failure opens it again; after a success it stays closed
    // until initFileInfo() is called.
    m_pFrmContent->setEnabled(false);
    YkSettings::instance()->setApplicationParam(kSkipKey, m_pChbSkip->isChecked());
    const ID3Info record = buildRecord();
    if (!setID3Info(m_strFilePath, record)) {
        Log("FrmId3Setting", 2, "setID3Info failed");
        // Nothing was saved: the user stays on the page, the file keeps its name.
        m_pFrmContent->setEnabled(true);
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(), tr("Failed to edit metadata!"));
        return;
    }
    Log("FrmId3Setting", 1, "setID3Info successed");
    const QString strNewName = newFileName();
    m_fileInfo = ID3Info();
    getID3Info(m_strFilePath, m_fileInfo);
    // A turned cover was saved turned, so the angle starts again at 0; keeping 90 here would show
    // the reloaded picture turned by 180.
    m_nRotation = 0;
    emit sigCompleted(strNewName);
}
