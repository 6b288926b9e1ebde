/*
 * Cuts an unbroken stream of bytes into commands. feed() decodes a read and appends it to one text
 * buffer; next() takes commands off the front of that buffer, so a caller feeds once and then
 * calls next() until it returns false. What next() then leaves behind is the start of a command
 * whose rest a later feed() brings.
 */
#include "CommandReader.h"

#include <QTextCodec>

namespace {

const QString kUpdate = "updateTaskInfo";
const QStringList kFramed = {"ProductInfo", "newTask", "registTask", "setEnable", "setTriggersTime",
    "setTaskDescription", "setTaskType", "deleteTask"};

// Where the next command word starts at or after nFrom; -1 when none.
int nextCommand(const QString &strText, int nFrom)
{
    int nFirst = -1;
    for (const QString &strWord : kFramed + QStringList{kUpdate}) {
        const int n = strText.indexOf(strWord, nFrom);
        if (n >= 0 && (nFirst < 0 || n < nFirst))
            nFirst = n;
    }
    return nFirst;
}

bool isCommandStart(const QString &strText)
{
    for (const QString &strWord : kFramed + QStringList{kUpdate}) {
        if (strWord.startsWith(strText))
            return true;
    }
    return false;
}

} // namespace

CommandReader::CommandReader()
    : m_pDecoder(QTextCodec::codecForName("UTF-8")->makeDecoder())
{
}

bool CommandReader::feed(const QByteArray &bytes)
{
    if (m_strBuffer.size() + bytes.size() > kMaxBuffered) {
        m_strBuffer.clear();
        return false;
    }
    // The decoder remembers a character cut between two reads and finishes it with the next bytes.
    m_strBuffer += m_pDecoder->toUnicode(bytes);
    return true;
}

bool CommandReader::next(Command *pCommand)
{
    while (!m_strBuffer.isEmpty()) {
        if (m_strBuffer.startsWith(kUpdate)) {
            m_strBuffer.remove(0, kUpdate.size());
            *pCommand = {kUpdate, {}};
            return true;
        }
        for (const QString &strWord : kFramed) {
            const QString strHead = strWord + '*';
            if (!m_strBuffer.startsWith(strHead))
                continue;
            const int nStar = m_strBuffer.indexOf('*', strHead.size());
            if (nStar < 0) {
                if (m_strBuffer.size() - strHead.size() > 6)
                    break; // no length of at most six digits: not a command
                return false;
            }
            bool bOk = false;
            const int nLength = m_strBuffer.mid(strHead.size(), nStar - strHead.size()).toInt(&bOk);
            // Leaves only the loop over the words; the text is then skipped like other text that
            // is no command.
            if (!bOk || nLength < 0 || nLength > kMaxPayload)
                break;
            // For "newTask*5*a*b*c" the head is 8 units and nStar is 9, so 9 + 1 + 5 = 15 units
            // are needed; the fields become a, b and c.
            if (m_strBuffer.size() < nStar + 1 + nLength)
                return false; // cut: the rest comes later
            *pCommand = {strWord, m_strBuffer.mid(nStar + 1, nLength).split('*')};
            m_strBuffer.remove(0, nStar + 1 + nLength);
            return true;
        }
        if (isCommandStart(m_strBuffer))
            return false; // a command word cut off
        // Not a command: skip to the next one.
        const int nNext = nextCommand(m_strBuffer, 1);
        // The search starts at 1, as the word at 0 was just refused; the count is of skipped
        // stretches, not characters.
        ++m_nSkipped;
        if (nNext < 0) {
            m_strBuffer.clear();
            return false;
        }
        m_strBuffer.remove(0, nNext);
    }
    return false;
}
