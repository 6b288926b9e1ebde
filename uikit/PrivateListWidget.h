#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QVariant>

class CustomCombox;
class PrivateListWidgetDelegate;

// Pop-up list of CustomCombox. Its items carry no text: the delegate draws each
// row's text from the texts list, with the remove picture in front of it.
class PrivateListWidget : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QString deletedPicture READ deletedPicture WRITE setDeletedPicture)

public:
    explicit PrivateListWidget(CustomCombox *combo);

    QString deletedPicture() const { return m_strDeletedPicture; }
    void setDeletedPicture(const QString &path);
    const QPixmap &deletedPixmap() const { return m_pixDeleted; }

    QStringList m_lstTexts;
    QList<QVariant> m_lstData;

private:
    QString m_strDeletedPicture;
    QPixmap m_pixDeleted;
    PrivateListWidgetDelegate *m_pDelegate;
};
