#pragma once

#include "uikit/ZRDialogBase.h"

namespace Ui {
class ProgressDialog;
}
class QMovie;

// Message types of ProgressDialog::setTextType.
enum ProgressDialogText {
    ProgressLoadingPictures = 0,
    ProgressLoadingWatermarks = 1,
    ProgressSavingWatermark = 2,
};

// The program's "please wait" dialog: an animation above a one-line message,
// without a close button; Esc cannot dismiss it. Its user closes it when the
// work it waits for reports completion.
class ProgressDialog : public ZRDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString moviePath READ moviePath WRITE setMoviePath)
    Q_PROPERTY(QString moviePathInstallVad READ moviePathInstallVad WRITE setMoviePathInstallVad)
    Q_PROPERTY(QString moviePathUnInstallVad READ moviePathUnInstallVad WRITE setMoviePathUnInstallVad)

public:
    // movieKind: 0 general wait, 1 installing the virtual audio device, 2 uninstalling it.
    explicit ProgressDialog(QWidget *parent = nullptr, int movieKind = 0);
    ~ProgressDialog() override;

    void setTextType(int type);
    void setText(const QString &text);
    QString text() const;

    QString moviePath() const { return m_strMoviePath; }
    void setMoviePath(const QString &path) { m_strMoviePath = path; }
    QString moviePathInstallVad() const { return m_strMoviePathInstallVad; }
    void setMoviePathInstallVad(const QString &path) { m_strMoviePathInstallVad = path; }
    QString moviePathUnInstallVad() const { return m_strMoviePathUnInstallVad; }
    void setMoviePathUnInstallVad(const QString &path) { m_strMoviePathUnInstallVad = path; }

    QMovie *movie() const { return m_pMovie; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString chosenMoviePath() const;
    void startMovie();

    Ui::ProgressDialog *ui;
    QWidget *m_pParent;
    QMovie *m_pMovie = nullptr;
    int m_nMovieKind;
    QString m_strMoviePath;
    QString m_strMoviePathInstallVad;
    QString m_strMoviePathUnInstallVad;
};
