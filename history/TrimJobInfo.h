#pragma once

#include <QMetaType>
#include <QString>

// One quick-trim job: the range start..end of the source (microseconds, end
// 0 = to the end of the file) copied into output, whose length is length.
struct TrimJobInfo
{
    QString source;
    QString output;
    qint64 start = 0;
    qint64 end = 0;
    qint64 length = 0;
};

Q_DECLARE_METATYPE(TrimJobInfo)
