#include "history/HistoryLoader.h"

#include <QMetaObject>

HistoryLoader::HistoryLoader(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<HistoryFileUtils::HistoryFileInfo>>();
}

HistoryLoader::~HistoryLoader()
{
    if (m_worker.joinable())
        m_worker.join();
}

void HistoryLoader::start()
{
    if (m_bRunning) {
        m_bAgain = true;
        return;
    }
    if (m_worker.joinable())
        m_worker.join(); // done already: its report has come
    m_bRunning = true;
    m_bAgain = false;
    // The conversion is kept by HistoryFileUtils while the store holds the
    // same list: the report on this thread takes it from there.
    m_worker = std::thread([this] {
        HistoryFileUtils::loadAll();
        QMetaObject::invokeMethod(this, &HistoryLoader::onRead, Qt::QueuedConnection);
    });
}

void HistoryLoader::onRead()
{
    m_bRunning = false;
    if (m_bAgain) {
        start();
        return;
    }
    // Read again here: a record added or removed while the worker read is
    // in it (converted anew only then).
    emit sgLoaded(HistoryFileUtils::loadAll());
}

// Its meta-object in this file alone: a reader of the records needs no more
// of the library.
#include "moc_HistoryLoader.cpp"
