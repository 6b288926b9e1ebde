/*
 * Declares the adapter that passes the engine's finished segment reports on as a Qt signal. The
 * engine gets no ownership, so the object must live until the last report.
 */
#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>
#include <QString>

// Reports a finished segment file with its duration in microseconds.
class NextSegmentCallback : public QObject, public CNextSegmentCallback
{
    Q_OBJECT
public:
    explicit NextSegmentCallback(QObject *parent = nullptr);
    ~NextSegmentCallback() override;

    CNextSegmentCallback *engineInterface() { return this; }

    void OnPreSegmentCompleted(const NextSegmentInfo *info) override;

signals:
    void sigPreSegmentCompleted(const QString &szFileName, int ErrorCode, qint64 fileSize, qint64 duration);
};
