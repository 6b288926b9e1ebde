#include "hotkeys/dlgFerrowen.h"

#include "hotkeys/ProcessServer.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const int kWidth = 593;
const int kHeight = 649;
const int kPageAdd = 0;
const int kPageList = 1;

// "Evening news    Mon 14 Dec 2026 20:30" (the trigger as the user reads it).
QString taskLine(const TaskInfo &task)
{
    const QDateTime dt = QDateTime::fromString(task.triggerTime, "yyyy-MM-ddTHH:mm:ss");
    const QString strWhen = dt.isValid() ? QLocale().toString(dt, QLocale::ShortFormat) : QString();
    return strWhen.isEmpty() ? task.name : task.name + "    " + strWhen;
}

} // namespace

dlgFerrowen::dlgFerrowen(QWidget *pParent)
    : YkDialogBase(pParent)
{
    buildForm();
    retranslateUi();
    fillList();
    connect(m_pBtnOk, &QPushButton::clicked, this, &QWidget::close);
    postCreateDerivedDialog(true, false, nullptr);
    resize(kWidth, kHeight);
}

void dlgFerrowen::buildForm()
{
    setObjectName("dlgFerrowen");
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(20, 16, 20, 16);
    pLayout->setSpacing(12);
    m_pPages = new QStackedWidget(pClient);
    m_pPages->setObjectName("stackedWidget");
    m_pLblNoTask = new QLabel(m_pPages);
    m_pLblNoTask->setObjectName("label");
    m_pLblNoTask->setAlignment(Qt::AlignCenter);
    m_pLblNoTask->setWordWrap(true);
    m_pLblNoTask->setTextFormat(Qt::PlainText);
    m_pPages->addWidget(m_pLblNoTask);
    m_pTaskList = new QListWidget(m_pPages);
    m_pTaskList->setObjectName("taskList");
    m_pTaskList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTaskList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTaskList->setFocusPolicy(Qt::NoFocus);
    m_pPages->addWidget(m_pTaskList);
    pLayout->addWidget(m_pPages, 1);
    auto *pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    m_pBtnOk = new QPushButton(pClient);
    m_pBtnOk->setObjectName("btnSaveAndBack");
    m_pBtnOk->setMinimumWidth(96);
    pButtons->addWidget(m_pBtnOk);
    pLayout->addLayout(pButtons);
}

void dlgFerrowen::retranslateUi()
{
    setWindowTitle(tr("Task schedule"));
    m_pLblNoTask->setText(tr("No task schedule."));
    m_pBtnOk->setText(tr("OK"));
    m_pBtnOk->setToolTip(tr("OK"));
}

void dlgFerrowen::fillList()
{
    const QList<TaskInfo> &lstTasks = ProcessServer::instance()->tasks();
    m_pPages->setCurrentIndex(lstTasks.isEmpty() ? kPageAdd : kPageList);
    for (const TaskInfo &task : lstTasks) {
        auto *pItem = new QListWidgetItem(taskLine(task), m_pTaskList);
        pItem->setToolTip(task.name);
        if (!task.enabled)
            pItem->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
}
