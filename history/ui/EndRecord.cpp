#include "history/ui/EndRecord.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "os/DesktopOpener.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

bool EndRecord::s_bPreviewOpen = false;

EndRecord::EndRecord(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("EndRecord");
    setWindowTitle(YkProductInfo::instance()->productName());
    m_pLblFileName = new QLabel(this);
    m_pLblFileName->setObjectName("lblFileName");
    m_pLblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_pLblFileName->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_pLblFileName->setFont(font);
    m_pLblDuration = new QLabel(this);
    m_pLblDuration->setObjectName("lblDuration");
    m_pLblSize = new QLabel(this);
    m_pLblSize->setObjectName("lblSize");
    m_pBtnOpenFolder = new QPushButton(tr("Open Folder"), this);
    m_pBtnOpenFolder->setObjectName("btnOpenFolder");
    m_pBtnRecordAgain = new QPushButton(tr("Record Again"), this);
    m_pBtnRecordAgain->setObjectName("btnRecordAgain");
    m_pBtnRecordAgain->hide();
    m_pLstHistory = new QListWidget(this);
    m_pLstHistory->setObjectName("lstHistory");
    m_pLstHistory->setUniformItemSizes(true);

    auto *pFacts = new QHBoxLayout;
    pFacts->addWidget(m_pLblDuration);
    pFacts->addSpacing(YkResourceMgr::zoomedPixels(24));
    pFacts->addWidget(m_pLblSize);
    pFacts->addStretch(1);
    auto *pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pBtnOpenFolder);
    pButtons->addStretch(1);
    pButtons->addWidget(m_pBtnRecordAgain);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pLblFileName);
    pLayout->addLayout(pFacts);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(new QLabel(tr("History"), this));
    pLayout->addWidget(m_pLstHistory, 1);
    resize(YkResourceMgr::zoomedPixels(QSize(560, 420)));

    connect(m_pBtnOpenFolder, &QPushButton::clicked, this, &EndRecord::onOpenFolder);
    connect(m_pBtnRecordAgain, &QPushButton::clicked, this, &EndRecord::onRecordAgain);
    connect(m_pLstHistory, &QListWidget::currentRowChanged, this, &EndRecord::showRecord);
}

EndRecord::~EndRecord()
{
    s_bPreviewOpen = false;
}

void EndRecord::centreIn(const QRect &rcArea)
{
    QRect rc(QPoint(), size());
    rc.moveCenter(rcArea.center());
    move(rc.topLeft());
}

void EndRecord::showAndActivate()
{
    showNormal();
    raise();
    activateWindow();
}

void EndRecord::initHistory()
{
    m_lstRecords = HistoryFileUtils::loadAll();
    m_pLstHistory->clear();
    for (const HistoryFileUtils::HistoryFileInfo &info : m_lstRecords) {
        const QString strDuration = durationText(info.duration);
        QString strText = info.fileName;
        if (!strDuration.isEmpty())
            strText += "    " + strDuration;
        m_pLstHistory->addItem(strText + "    " + sizeText(info));
    }
    m_pLstHistory->setCurrentRow(m_lstRecords.isEmpty() ? -1 : 0);
    showRecord(m_pLstHistory->currentRow());
}

void EndRecord::setRecordAgainVisible(bool bVisible)
{
    m_pBtnRecordAgain->setVisible(bVisible);
}

void EndRecord::addHistoryFile(const HistoryFileUtils::HistoryFileInfo &)
{
    initHistory();
}

void EndRecord::onSnapedShow()
{
    showAndActivate();
}

void EndRecord::closePreview()
{
    s_bPreviewOpen = false;
    reject();
}

QString EndRecord::durationText(const QString &strMicroseconds)
{
    bool bOk = false;
    const qint64 nMicro = strMicroseconds.toLongLong(&bOk);
    if (!bOk || nMicro < 0)
        return QString();
    const qint64 nSeconds = (nMicro + 500000) / 1000000;
    return QString("%1:%2:%3")
        .arg(nSeconds / 3600, 2, 10, QChar('0'))
        .arg(nSeconds / 60 % 60, 2, 10, QChar('0'))
        .arg(nSeconds % 60, 2, 10, QChar('0'));
}

QString EndRecord::sizeText(const HistoryFileUtils::HistoryFileInfo &info)
{
    const QFileInfo file(info.filePath);
    if (!file.exists())
        return info.size;
    const double dBytes = double(file.size());
    if (dBytes >= 1024.0 * 1024 * 1024)
        return QString::number(dBytes / (1024.0 * 1024 * 1024), 'f', 2) + " GB";
    if (dBytes >= 1024.0 * 1024)
        return QString::number(dBytes / (1024.0 * 1024), 'f', 2) + " MB";
    return QString::number(dBytes / 1024.0, 'f', 2) + " KB";
}

void EndRecord::showRecord(int nRow)
{
    const bool bHas = nRow >= 0 && nRow < m_lstRecords.size();
    const HistoryFileUtils::HistoryFileInfo info = bHas ? m_lstRecords.at(nRow) : HistoryFileUtils::HistoryFileInfo();
    m_pLblFileName->setText(bHas ? info.fileName : tr("No recordings yet"));
    m_pLblFileName->setToolTip(info.filePath);
    const QString strDuration = durationText(info.duration);
    m_pLblDuration->setText(strDuration.isEmpty() ? QString() : tr("Duration: %1").arg(strDuration));
    m_pLblSize->setText(bHas ? tr("Size: %1").arg(sizeText(info)) : QString());
    m_pBtnOpenFolder->setEnabled(bHas && QFileInfo::exists(info.filePath));
}

void EndRecord::onOpenFolder()
{
    const int nRow = m_pLstHistory->currentRow();
    if (nRow < 0 || nRow >= m_lstRecords.size())
        return;
    const QString strPath = m_lstRecords.at(nRow).filePath;
    if (!DesktopOpener::instance()->showInFolder(strPath))
        Log("EndRecord", 1, "the folder of a recording could not be opened");
}

void EndRecord::onRecordAgain()
{
    emit sgRecordAgain();
    reject();
}
