/*
 * Builds the waiting dialog around an animation that is chosen once, during construction. The
 * movie kind picks one of the skin's paths, and the message can be replaced at any time
 * afterwards. The dialog filters its own events to swallow Esc.
 */
#include "uikit/ProgressDialog.h"

#include "uikit/UiKitZoom.h"

#include "ui_ProgressDialog.h"

#include <QImage>
#include <QKeyEvent>
#include <QMovie>

ProgressDialog::ProgressDialog(QWidget *parent, int movieKind)
    : ZRDialogBase(parent, Qt::WindowFlags(), false)
    , ui(new Ui::ProgressDialog)
    , m_pParent(parent)
    , m_nMovieKind(movieKind)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags(windowFlagsValue()) & ~Qt::WindowCloseButtonHint);
    postCreateDerivedDialog(false, false, nullptr);
    // The dialog watches itself, so eventFilter sees a key press before the dialog's own handlers
    // do.
    installEventFilter(this);
    ensurePolished(); // the skin sets the animation paths
    startMovie();
}

ProgressDialog::~ProgressDialog()
{
    delete ui;
}

QString ProgressDialog::chosenMoviePath() const
{
    QString path;
    switch (m_nMovieKind) {
    case 0:
        path = m_strMoviePath;
        break;
    case 1:
        path = m_strMoviePathInstallVad;
        break;
    case 2:
        path = m_strMoviePathUnInstallVad;
        break;
    default:
        break;
    }
    // A kind without a path of its own, or an unknown kind, falls back to the general animation.
    return path.isEmpty() ? m_strMoviePath : path;
}

// Runs only from the constructor, so a path set later does not change the animation.
void ProgressDialog::startMovie()
{
    const QString path = chosenMoviePath();
    if (path.isEmpty()) {
        ui->labelMessage->setText(tr("Loading pictures, please wait..."));
        return;
    }
    // Read only for its pixel size, which sets the label's zoomed size; a file that cannot be read
    // leaves the label without a movie and the message as the form has it.
    const QImage still(path);
    if (still.isNull())
        return;
    m_pMovie = new QMovie(path, QByteArray(), this);
    ui->label_gif->setMovie(m_pMovie);
    ui->label_gif->setFixedSize(UiKitZoom::zoomedSize(still.size()));
    ui->label_gif->setScaledContents(true);
    m_pMovie->start();
    ui->labelMessage->setText(tr("Loading pictures, please wait..."));
}

// An unknown type leaves the present message in place.
void ProgressDialog::setTextType(int type)
{
    switch (type) {
    case ProgressLoadingPictures:
        ui->labelMessage->setText(tr("Loading pictures, please wait..."));
        break;
    case ProgressLoadingWatermarks:
        ui->labelMessage->setText(tr("Loading watermark management, please wait..."));
        break;
    case ProgressSavingWatermark:
        ui->labelMessage->setText(tr("Creating and saving watermark, please wait..."));
        break;
    default:
        break;
    }
}

void ProgressDialog::setText(const QString &text)
{
    ui->labelMessage->setText(text);
}

QString ProgressDialog::text() const
{
    return ui->labelMessage->text();
}

bool ProgressDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->ignore();
        // Returning true keeps the key from QDialog, which would otherwise reject the dialog on
        // Esc.
        return true;
    }
    return ZRDialogBase::eventFilter(watched, event);
}
