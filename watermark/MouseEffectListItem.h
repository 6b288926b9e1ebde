#pragma once

#include <QVariant>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

// One row of the click-sound picker: check mark, the sound's name and a
// play button that previews the sound without choosing it. "None" has no
// path and no play button.
class MouseEffectListItem : public QWidget
{
    Q_OBJECT
public:
    explicit MouseEffectListItem(QWidget *parent = nullptr);

    void setData(const QVariant &value) { m_value = value; }
    QVariant data() const { return m_value; }
    void setItemInfo(const QString &strName, bool bChecked, const QString &strPath);
    void setChecked(bool bChecked);
    bool isChecked() const;
    void setElidedName(const QString &strText);
    QString getName() const { return m_strName; }
    QString getPath() const { return m_strPath; }
    // How long the play button shows its playing face.
    static const int kPlayingMs = 1000;

signals:
    void sigListItemClicked(MouseEffectListItem *row);

public slots:
    void onPlay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *m_pFrmBg = nullptr;
    QFrame *m_pFrmBtn = nullptr;
    QLabel *m_pLabNoChecked = nullptr;
    QLabel *m_pLabChecked = nullptr;
    QLabel *m_pLabName = nullptr;
    QToolButton *m_pBtnPlay = nullptr;
    QToolButton *m_pBtnPlaying = nullptr;
    QVariant m_value;
    QString m_strName;
    QString m_strPath;
};
