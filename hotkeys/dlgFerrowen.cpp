// The task dialog's window, its list and add pages, and the scheduling
// program's confirmations; the settings page is in dlgFerrowenSetting.cpp.
#include "hotkeys/dlgFerrowen.h"

#include "Framework/Framework.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkRegularFile.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/ui/YkInputDialog.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "hotkeys/GwTaskItemWidget.h"
#include "hotkeys/ProcessServer.h"
#include "hotkeys/TaskWidgetItem.h"
#include "settings/PersetRecord.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a three-page window, with an empty page, a task list and a settings page, and keeps it in
// step with ProcessServer. The constructor builds the widgets first, then connects signals and
// fills the list. A user action records which task it concerns (m_strPendingRegist,
// m_strPendingDelete or m_pPendingNewItem) and sends a request; a queued signal from ProcessServer
// later finds that task and changes the row. m_bToggling tells a switch confirmation from a save
// confirmation, because both arrive as the same signal. Closing the window on the settings page
// leads back to the list instead.
const char *const kTag = "dlgFerrowen";
const int kWidth = 593;
const int kHeight = 649;
const int kMaxNameLength = 64;

} // namespace

// The order matters: buildForm creates the widgets that retranslateUi, wireSettingPage and the
// connections dereference. The ProcessServer signals are queued, so a handler runs from the event
// loop and not inside the call that raised the signal.
dlgFerrowen::dlgFerrowen(QWidget *pParent)
    : YkDialogBase(pParent)
{
    buildForm();
    retranslateUi();
    Framework::customizeWidgetStyle(m_pTaskList);
    wireSettingPage();
    connect(m_pBtnAdd, &QToolButton::clicked, this, &dlgFerrowen::onAddTask);
    connect(m_pBtnNew, &QToolButton::clicked, this, &dlgFerrowen::onAddTask);
    connect(m_pBtnDelete, &QToolButton::clicked, this, &dlgFerrowen::onDeleteTask);
    connect(m_pBtnSaveAndBack, &QPushButton::clicked, this, &QWidget::close);
    ProcessServer *pServer = ProcessServer::instance();
    connect(pServer, &ProcessServer::sgTaskAdded, this, &dlgFerrowen::onTaskAdded, Qt::QueuedConnection);
    connect(pServer, &ProcessServer::sgTaskDeleted, this, &dlgFerrowen::onTaskDeleted, Qt::QueuedConnection);
    connect(pServer, &ProcessServer::sgTaskDelFailed, this, &dlgFerrowen::onTaskDelFailed, Qt::QueuedConnection);
    connect(pServer, &ProcessServer::sgRegistedTask, this, &dlgFerrowen::onRegistedTask, Qt::QueuedConnection);
    connect(pServer, &ProcessServer::sgRegistTaskFailed, this, &dlgFerrowen::onRegistTaskFailed,
        Qt::QueuedConnection);

    const QList<ProcessServer::Task> lstTasks = pServer->tasks();
    m_pPages->setCurrentIndex(lstTasks.isEmpty() ? PageAdd : PageList);
    // Remembers the first task in the server's order. sortItems below may move it to another row,
    // but the selection follows the item and not the row number.
    QListWidgetItem *pFirst = nullptr;
    for (const ProcessServer::Task &pTask : lstTasks) {
        auto *pItem = new TaskWidgetItem(pTask, nullptr, QString());
        m_pTaskList->addItem(pItem);
        // addItem has to come first: setItemWidget inside addRow works on items that already
        // belong to the list.
        addRow(pItem, pTask->enabled);
        pFirst = pFirst ? pFirst : pItem;
    }
    if (pFirst)
        m_pTaskList->setCurrentItem(pFirst);
    m_pTaskList->sortItems();
    setupPresetMenu();
    postCreateDerivedDialog(true, false, nullptr);
    m_pScrollArea->verticalScrollBar()->setPageStep(200);
    m_pScrollArea->verticalScrollBar()->setSingleStep(200);
    // Zoomed with the skin, but never past the screen.
    QSize size = YkResourceMgr::zoomedPixels(QSize(kWidth, kHeight));
    if (const QScreen *pScreen = QGuiApplication::primaryScreen())
        size = size.boundedTo(pScreen->availableGeometry().size());
    resize(size);
    // Posted to the event loop so that the message box does not open from inside the constructor.
    QTimer::singleShot(0, this, &dlgFerrowen::showStoreNotice);
}

void dlgFerrowen::showStoreNotice()
{
    // Left by the scheduling program when its tasks file could not be read
    // whole; told once, then removed.
    const QString strNotice = ProcessServer::storeNoticePath();
    QByteArray data;
    if (!YkRegularFile::read(strNotice, 64 * 1024, &data))
        return;
    // Removed before it is parsed, so a notice with broken content also disappears: fromJson then
    // gives an empty object, setAside comes out empty and nothing is shown.
    QFile::remove(strNotice);
    const QJsonObject notice = QJsonDocument::fromJson(data).object();
    const QString strAside = notice.value("setAside").toString();
    if (strAside.isEmpty())
        return;
    Log(kTag, 1, "the tasks file was set aside; told the user");
    // The number is filled in before the path, so a percent sign in the path is not taken for a
    // placeholder.
    showFailure(tr("The scheduled tasks file could not be read whole. %1 whole task(s) from it were kept; the file "
                   "itself was kept as %2.")
                    .arg(notice.value("kept").toInt())
                    .arg(strAside));
}

// Takes back the scheduler mode that setupPresetMenu switched on in PersetRecord, which is shared
// through instance().
dlgFerrowen::~dlgFerrowen()
{
    PersetRecord::instance()->setSchedulerMode(false);
}

void dlgFerrowen::buildForm()
{
    setObjectName("dlgFerrowen");
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(20, 16, 20, 16);
    m_pPages = new QStackedWidget(pClient);
    m_pPages->setObjectName("stackedWidget");
    pLayout->addWidget(m_pPages);

    auto *pAddPage = new QWidget(m_pPages);
    pAddPage->setObjectName("pageAdd");
    auto *pAddLayout = new QVBoxLayout(pAddPage);
    pAddLayout->addStretch(1);
    m_pBtnAdd = new QToolButton(pAddPage);
    m_pBtnAdd->setObjectName("btnAdd");
    m_pBtnAdd->setIconSize(QSize(64, 64));
    pAddLayout->addWidget(m_pBtnAdd, 0, Qt::AlignHCenter);
    m_pLblNoTask = new QLabel(pAddPage);
    m_pLblNoTask->setObjectName("label");
    m_pLblNoTask->setAlignment(Qt::AlignCenter);
    m_pLblNoTask->setWordWrap(true);
    pAddLayout->addWidget(m_pLblNoTask);
    pAddLayout->addStretch(2);
    // The order in which the pages are added fixes their numbers, and these have to match the Page
    // enum: the empty page is 0, the list 1 and the settings page 2.
    m_pPages->addWidget(pAddPage);
    m_pPages->addWidget(buildListPage());
    m_pPages->addWidget(buildSettingPage());
}

QWidget *dlgFerrowen::buildListPage()
{
    auto *pPage = new QWidget(m_pPages);
    pPage->setObjectName("pageList");
    auto *pPageLayout = new QVBoxLayout(pPage);
    pPageLayout->setContentsMargins(0, 0, 0, 0);
    auto *pFrame = new QFrame(pPage);
    pFrame->setObjectName("frmTaskList");
    pPageLayout->addWidget(pFrame);
    auto *pLayout = new QVBoxLayout(pFrame);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto *pTop = new QFrame(pFrame);
    pTop->setObjectName("frmTopTip");
    auto *pTopLayout = new QHBoxLayout(pTop);
    pTopLayout->setContentsMargins(8, 4, 8, 4);
    const char *const aszNames[6] = {"label_5", "label_8", "label_9", "label_11", "label_6", "label_10"};
    // The columns take the rows' widths once a row is laid out (alignHeader).
    pTopLayout->setSpacing(0);
    // Column 0 keeps the default left alignment and takes the stretch; columns 1 to 5 get fixed
    // widths from alignHeader, so the name column absorbs what is left.
    for (int i = 0; i < 6; ++i) {
        m_pHeader[i] = new QLabel(pTop);
        m_pHeader[i]->setObjectName(aszNames[i]);
        if (i > 0)
            m_pHeader[i]->setAlignment(Qt::AlignCenter);
        pTopLayout->addWidget(m_pHeader[i], i == 0 ? 1 : 0);
    }
    pLayout->addWidget(pTop);
    m_pTaskList = new QListWidget(pFrame);
    m_pTaskList->setObjectName("taskList");
    m_pTaskList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pLayout->addWidget(m_pTaskList, 1);
    m_pFrmListBtnGroup = new QFrame(pFrame);
    m_pFrmListBtnGroup->setObjectName("frmListBtnGroup");
    auto *pButtons = new QHBoxLayout(m_pFrmListBtnGroup);
    pButtons->setContentsMargins(0, 8, 0, 0);
    m_pBtnNew = new QToolButton(m_pFrmListBtnGroup);
    m_pBtnNew->setObjectName("btnNew");
    m_pBtnNew->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pBtnDelete = new QToolButton(m_pFrmListBtnGroup);
    m_pBtnDelete->setObjectName("btnDelele");
    m_pBtnDelete->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pBtnSaveAndBack = new QPushButton(m_pFrmListBtnGroup);
    m_pBtnSaveAndBack->setObjectName("btnSaveAndBack");
    m_pBtnSaveAndBack->setMinimumWidth(96);
    pButtons->addWidget(m_pBtnNew);
    pButtons->addWidget(m_pBtnDelete);
    pButtons->addStretch(1);
    pButtons->addWidget(m_pBtnSaveAndBack);
    pLayout->addWidget(m_pFrmListBtnGroup);
    return pPage;
}

// Puts a row widget on an item that is already in the list; the list view owns the widget from
// setItemWidget on. bOn is the switch position to show, which the constructor takes from the task
// and onTaskAdded gives as on.
void dlgFerrowen::addRow(TaskWidgetItem *pItem, bool bOn)
{
    auto *pRow = new GwTaskItemWidget(this);
    // The list lays out its rows by the item's size hint and not by the widget's, so the row's
    // height has to be copied over.
    pItem->setSizeHint(QSize(pItem->sizeHint().width(), pRow->sizeHint().height()));
    m_pTaskList->setItemWidget(pItem, pRow);
    // Lets eventFilter see the row's resizes, which is what triggers alignHeader.
    pRow->installEventFilter(this);
    pRow->setSwitch(bOn);
    pRow->setTaskInfo(pItem);
    // Connected after setSwitch, so a signal raised by setting the initial position cannot reach
    // onTaskSwitched and send a request.
    connect(pRow, &GwTaskItemWidget::checked, this, &dlgFerrowen::onTaskSwitched);
    connect(pRow, &GwTaskItemWidget::edited, this, &dlgFerrowen::onEdit);
}

// Null for a null item and for an item without a row widget, so callers test the result.
GwTaskItemWidget *dlgFerrowen::rowOf(QListWidgetItem *pItem) const
{
    return pItem ? qobject_cast<GwTaskItemWidget *>(m_pTaskList->itemWidget(pItem)) : nullptr;
}

bool dlgFerrowen::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // Once the row has laid out its columns for its new size.
    auto *pRow = qobject_cast<GwTaskItemWidget *>(pWatched);
    if (pRow && pEvent->type() == QEvent::Resize) {
        // The queued call may run after the row has been deleted, for instance by onTaskDeleted;
        // the QPointer is null by then and the call does nothing.
        QMetaObject::invokeMethod(
            this, [this, pGuard = QPointer<GwTaskItemWidget>(pRow)] {
                if (pGuard)
                    alignHeader(pGuard);
            },
            Qt::QueuedConnection);
    }
    return YkDialogBase::eventFilter(pWatched, pEvent);
}

// The header's columns sit over the rows' columns: the rows are placed by
// the list (its border, the skin's item padding, the scroll bar when shown),
// so the header follows where a row lies and how wide its columns are.
void dlgFerrowen::alignHeader(const GwTaskItemWidget *pRow)
{
    QWidget *pTop = m_pHeader[0]->parentWidget();
    // Both positions are mapped to the dialog so that they can be subtracted. With a header 500
    // wide and a row 480 wide that starts 3 to its right, nLeft is 3 and nRight is 500 - 3 - 480 =
    // 17; used as margins, they put the header's content exactly over the row.
    const int nLeft = pRow->mapTo(this, QPoint(0, 0)).x() - pTop->mapTo(this, QPoint(0, 0)).x();
    const int nRight = pTop->width() - nLeft - pRow->width();
    const QMargins margins = pTop->layout()->contentsMargins();
    pTop->layout()->setContentsMargins(qMax(0, nLeft), margins.top(), qMax(0, nRight), margins.bottom());
    const QList<QWidget *> lstColumns = pRow->columns();
    // Starts at 1 because the name column takes the remaining width; the second bound covers a row
    // with fewer columns than the header.
    for (int i = 1; i < 6 && i < lstColumns.size(); ++i)
        m_pHeader[i]->setFixedWidth(lstColumns.at(i)->width());
}

// An empty identifier finds nothing, which is how a cleared m_strPendingRegist or
// m_strPendingDelete makes a stray confirmation fall through. The cast relies on the list holding
// TaskWidgetItem objects and no plain items.
TaskWidgetItem *dlgFerrowen::itemByUuid(const QString &strUuid) const
{
    for (int i = 0; !strUuid.isEmpty() && i < m_pTaskList->count(); ++i) {
        auto *pItem = static_cast<TaskWidgetItem *>(m_pTaskList->item(i));
        if (pItem->getUuid() == strUuid)
            return pItem;
    }
    return nullptr;
}

// Null when no row is current. onSave, isTaskChanged and the deletion work on this item, so a row
// has to be made current before its task is edited.
TaskWidgetItem *dlgFerrowen::currentTask() const
{
    return static_cast<TaskWidgetItem *>(m_pTaskList->currentItem());
}

void dlgFerrowen::showFailure(const QString &strText)
{
    // The text comes from another program: shown as it is, never as markup.
    YkMessageBox::warning(this, YkProductInfo::instance()->productName(), strText.toHtmlEscaped(),
        QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel, false);
}

// Asks for a name and creates the item that waits for the scheduler; its row widget appears in
// onTaskAdded. Cancelling or leaving the name empty changes nothing.
void dlgFerrowen::onAddTask()
{
    const QString strProposal = ProcessServer::instance()->makeUniqueTaskName(tr("New task"), 0);
    YkInputDialog input(this);
    input.setLabelText(tr("Please enter the new task schedule name:"));
    input.setTextValue(strProposal);
    input.setMaxInputLength(kMaxNameLength);
    // "*" separates the fields of the scheduler's records.
    input.lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[^*]*"), &input));
    if (!input.exec() || input.textValue().isEmpty())
        return;
    // An earlier item still waiting for its confirmation is dropped; deleting a list item also
    // takes it out of its list, and deleting null does nothing.
    delete m_pPendingNewItem;
    m_pPendingNewItem = new TaskWidgetItem(ProcessServer::Task(), m_pTaskList, input.textValue());
}

void dlgFerrowen::onTaskAdded()
{
    if (!m_pPendingNewItem)
        return;
    TaskWidgetItem *pItem = m_pPendingNewItem;
    // Cleared before the rest, so a second signal without a new request ends at the check above.
    m_pPendingNewItem = nullptr;
    addRow(pItem, true);
    m_pTaskList->setCurrentItem(pItem);
    m_pPages->setCurrentIndex(PageList);
    // The flag makes leaveSettingPage ask even when nothing was edited, and answering No there
    // deletes the new task again.
    m_bNewTask = true;
    m_pPages->setCurrentIndex(PageSetting);
    loadTask(pItem);
    m_pScrollArea->verticalScrollBar()->setValue(0);
}

void dlgFerrowen::onEdit(QListWidgetItem *pItem)
{
    m_bNewTask = false;
    m_pPages->setCurrentIndex(PageSetting);
    // Made current before loading, because saving and the change check look up the current row and
    // would otherwise act on another task.
    m_pTaskList->setCurrentItem(pItem);
    loadTask(pItem);
    m_pScrollArea->verticalScrollBar()->setValue(0);
}

// Requests the new state but puts the switch back to its old position; onRegistedTask flips it
// when the confirmation comes. After a failure the switch is therefore already right.
void dlgFerrowen::onTaskSwitched(bool bOn, QListWidgetItem *pItem)
{
    auto *pTask = static_cast<TaskWidgetItem *>(pItem);
    if (!pTask)
        return;
    m_pTaskList->setCurrentItem(pItem);
    loadTask(pItem);
    // Flag and identifier are set before the request goes out: onRegistedTask needs the flag to
    // choose the switch path and the identifier to find the row.
    m_bToggling = true;
    m_strPendingRegist = pTask->getUuid();
    pTask->setEnable(bOn);
    // Until the scheduler confirms, the switch shows the old state.
    if (GwTaskItemWidget *pRow = rowOf(pItem))
        pRow->toggleSwitch();
}

// Serves two requests that share one confirmation. A switch flips the row and the item's enabled
// state and stays on the current page; a save applies the kept values and returns to the list.
void dlgFerrowen::onRegistedTask()
{
    TaskWidgetItem *pItem = itemByUuid(m_strPendingRegist);
    if (!pItem) {
        Log(kTag, 1, "a confirmation for no waiting task ignored");
        return;
    }
    m_strPendingRegist.clear();
    if (m_bToggling) {
        m_bToggling = false;
        if (GwTaskItemWidget *pRow = rowOf(pItem))
            pRow->toggleSwitch();
        pItem->toggleEnabled();
        ProcessServer::instance()->checkRunningTask(pItem->getUuid());
        return;
    }
    // Taken from the copies made in onSave and not from the page's fields, which may have been
    // edited or filled from another task since the request was sent.
    pItem->setTypeAndMask(m_nSavedType, m_nSavedDayMask);
    pItem->setStartTime(m_dtSavedStart);
    pItem->setName(m_strSavedName);
    pItem->setPresetUuid(m_strSavedPresetUuid);
    pItem->setSegmentSetting(m_savedSegment);
    if (GwTaskItemWidget *pRow = rowOf(pItem))
        pRow->setTaskInfo(pItem);
    m_pPages->setCurrentIndex(PageList);
    ProcessServer::instance()->checkRunningTask(pItem->getUuid());
    m_pTaskList->sortItems();
}

// onTaskSwitched has already put the switch back, so the row needs no change here. The waiting
// state is cleared before the message box opens, because further queued signals can arrive while
// it is shown.
void dlgFerrowen::onRegistTaskFailed(const QString &strText)
{
    m_strPendingRegist.clear();
    m_bToggling = false;
    showFailure(strText);
    m_pPages->setCurrentIndex(PageList);
    m_pTaskList->sortItems();
}

void dlgFerrowen::onDeleteTask()
{
    if (!currentTask())
        return;
    const auto answer = YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
        tr("Are you sure to delete this task schedule?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
        QMessageBox::Cancel, false);
    if (answer == QMessageBox::Yes)
        deleteCurrentTask();
}

// Sends the request and leaves the row in place; onTaskDeleted removes it on confirmation.
// leaveSettingPage also uses this to discard a new task the user does not want to keep.
void dlgFerrowen::deleteCurrentTask()
{
    TaskWidgetItem *pItem = currentTask();
    if (!pItem)
        return;
    m_strPendingDelete = pItem->getUuid();
    ProcessServer::instance()->updateClients(ProcessServer::frame("deleteTask", {pItem->getUuid()}));
}

void dlgFerrowen::onTaskDeleted()
{
    TaskWidgetItem *pItem = itemByUuid(m_strPendingDelete);
    if (!pItem) {
        Log(kTag, 1, "a deletion for no waiting task ignored");
        return;
    }
    m_strPendingDelete.clear();
    ProcessServer *pServer = ProcessServer::instance();
    // These calls read the task data and the identifier from the item, so they come before it is
    // deleted.
    pServer->removeTask(pItem->getTaskInfo().data());
    pServer->checkRunningTask(pItem->getUuid());
    // A save or switch still waiting for this task has nothing left to apply to.
    if (m_strPendingRegist == pItem->getUuid())
        m_strPendingRegist.clear();
    // Deleting the item takes it out of the list, so the count below no longer includes it.
    delete pItem;
    if (m_pTaskList->count() == 0)
        m_pPages->setCurrentIndex(PageAdd);
    else if (m_pPages->currentIndex() == PageSetting)
        m_pPages->setCurrentIndex(PageList);
}

void dlgFerrowen::onTaskDelFailed(const QString &strText)
{
    m_strPendingDelete.clear();
    showFailure(strText);
}

// True when the event may go on to close the dialog.
bool dlgFerrowen::leaveSettingPage()
{
    // From the settings page the result is false on every path: closing there means going back to
    // the list, and a second close is needed to leave the dialog.
    if (m_pPages->currentIndex() != PageSetting)
        return true;
    if (m_bNewTask || isTaskChanged()) {
        const auto answer = YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("Do you want to save this Task?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Yes, QMessageBox::Cancel, false);
        // NoButton counts as Cancel: the page stays open with its edits.
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton)
            return false;
        // Yes sends the save and moves on without waiting; the row changes once onRegistedTask
        // runs. No on an existing task just drops the edits, as the next loadTask refills the
        // fields.
        if (answer == QMessageBox::Yes)
            onSave();
        else if (m_bNewTask)
            deleteCurrentTask();
    }
    m_bNewTask = false;
    // Signals handled while the question was open may already have changed the page.
    if (m_pPages->currentIndex() == PageSetting)
        m_pPages->setCurrentIndex(PageList);
    return false;
}

// The list's OK button ends up here as well, since it is connected to QWidget::close.
void dlgFerrowen::closeEvent(QCloseEvent *pEvent)
{
    if (!leaveSettingPage()) {
        pEvent->ignore();
        return;
    }
    YkDialogBase::closeEvent(pEvent);
}

// Escape gets the same treatment as closing. It is checked before the base class sees the key, so
// that unsaved edits are asked about first.
void dlgFerrowen::keyPressEvent(QKeyEvent *pEvent)
{
    if (pEvent->key() == Qt::Key_Escape && !leaveSettingPage()) {
        pEvent->accept();
        return;
    }
    YkDialogBase::keyPressEvent(pEvent);
}

void dlgFerrowen::retranslateUi()
{
    setWindowTitle(tr("Task schedule"));
    m_pLblNoTask->setText(tr("No task schedule, click \"Add\" to creat a new task."));
    // Same order as the columns built in buildListPage, with the stretching name column first.
    const QString astrHeader[6] = {tr("Name"), tr("Start"), tr("Segment"), tr("Stop"), tr("Status"), tr("Edit")};
    for (int i = 0; i < 6; ++i)
        m_pHeader[i]->setText(astrHeader[i]);
    m_pBtnNew->setText(tr("Add new task"));
    m_pBtnDelete->setText(tr("Delete task"));
    m_pBtnSaveAndBack->setText(tr("OK"));
    m_pBtnSaveAndBack->setToolTip(tr("OK"));
}
