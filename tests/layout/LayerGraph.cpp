/*
 * Builds a picture of the libraries, their folders and the includes between files, then checks it
 * against the written layers. The graph text has to be read first: scanning the tree drops files
 * outside the known library folders, and reading the map drops names that hold no library. The
 * checks change nothing; they work on the stored maps through two kinds of walk, upwards from a
 * file to the folder that stands for it, and breadth first along links or folder edges. Edges
 * planted by hand land in the same maps as those read, so the checks treat both alike.
 */
#include "LayerGraph.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
// Compared letter for letter with the link names in the graph text.
const QString kWidgets = QStringLiteral("Qt5::Widgets");

QString folderOfPath(const QString &strPath)
{
    // "a/b.cpp" gives "a" and a bare "a" gives an empty string, which is what ends the loops that
    // climb folder by folder.
    const int nSlash = strPath.lastIndexOf('/');
    return nSlash < 0 ? QString() : strPath.left(nSlash);
}

QString stem(const QString &strPath)
{
    const int nDot = strPath.lastIndexOf('.');
    return nDot < 0 ? strPath : strPath.left(nDot);
}

// The deepest folder the paths share.
QString commonFolder(const QStringList &lstPaths)
{
    // Starts at the first path's folder and shortens it until it holds the rest: "a/b/x.cpp" and
    // "a/c/y.cpp" start at "a/b" and end at "a". The added slash keeps "a/b" from matching
    // "a/bc/x.cpp". An empty list or paths with nothing in common give an empty string.
    QString strCommon = folderOfPath(lstPaths.value(0));
    for (const QString &strPath : lstPaths) {
        while (!strCommon.isEmpty() && strPath != strCommon && !strPath.startsWith(strCommon + '/'))
            strCommon = folderOfPath(strCommon);
    }
    return strCommon;
}
}

void LayerGraph::readGraph(const QString &strText)
{
    const QStringList lstLines = strText.split('\n', Qt::SkipEmptyParts);
    for (const QString &strLine : lstLines) {
        const QStringList lstFields = strLine.split('\t');
        // The split on tabs keeps empty fields, so a target without sources or links still has its
        // six columns; shorter lines are ignored.
        if (lstFields.size() < 6)
            continue;
        Target target;
        target.bCore = !lstFields[2].isEmpty();
        target.lstSources = lstFields[4].split(',', Qt::SkipEmptyParts);
        target.lstLinks = lstFields[5].split(',', Qt::SkipEmptyParts);
        const QString strName = lstFields[0];
        // A library's folder is where its sources are (its build file's when it has none).
        target.strFolder = target.lstSources.isEmpty() ? lstFields[3] : commonFolder(target.lstSources);
        // Compares the whole folder name, so "tests" and "tests/x" are left out but "testsuite"
        // would count as product.
        const bool bProduct = !target.strFolder.isEmpty() && target.strFolder != "tests"
            && !target.strFolder.startsWith("tests/");
        if (bProduct && lstFields[1] != "UTILITY") {
            m_mapFolders[target.strFolder].append(strName);
            for (const QString &strSource : target.lstSources)
                m_hashSourceOwner.insert(strSource, strName);
        }
        // Stored even when it is no product library, because a chain of links may pass through it
        // and closure() looks the links up here.
        m_mapTargets.insert(strName, target);
    }
}

void LayerGraph::scanTree(const QString &strRoot)
{
    // Forms name the headers of their custom widgets; the code made from
    // them includes those headers.
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\"|<header>([^<]+)</header>"));
    const QDir root(strRoot);
    QDirIterator it(strRoot, {"*.h", "*.cpp", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strFile = root.relativeFilePath(it.next());
        // Tests, hidden folders and build trees (anything beside a CMakeCache.txt) are not the product.
        const QStringList lstParts = strFile.split('/');
        // Only a "tests" folder directly below the root is skipped by name.
        bool bSkip = lstParts.first() == "tests";
        QString strFolder;
        // Stops before the last part, the file's own name. For "out/gen/a.h" it looks for a cache
        // file in "out", then in "out/gen"; the root itself is not tested.
        for (int i = 0; i + 1 < lstParts.size() && !bSkip; ++i) {
            strFolder += (i ? "/" : "") + lstParts[i];
            bSkip = lstParts[i].startsWith('.') || root.exists(strFolder + "/CMakeCache.txt");
        }
        // A file with no library folder above it has no place in the layers, so its includes are
        // not read.
        if (bSkip || folderOf(strFile).isEmpty())
            continue;
        QFile file(root.filePath(strFile));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            // Matched line by line, so the ^ in the pattern stands for the start of a source line,
            // and an include behind other code does not count.
            QRegularExpressionMatchIterator matches = include.globalMatch(QString::fromUtf8(file.readLine()));
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                // One of the two groups is filled, depending on which half of the pattern matched.
                const QString strIncluded = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
                // Includes are found beside the file, from the tree's root or from platform/.
                for (const QString &strBase : {folderOfPath(strFile), QString(), QStringLiteral("platform")}) {
                    // Cleaning the path gives a header one spelling however it is reached: "a/b"
                    // with "../c/x.h" becomes "a/c/x.h", which the folder and owner lookups need.
                    const QString strHeader
                        = QDir::cleanPath(strBase.isEmpty() ? strIncluded : strBase + '/' + strIncluded);
                    // The first base that has the file wins; an include found under none of them,
                    // such as a generated header, leaves no edge.
                    if (root.exists(strHeader)) {
                        addInclude(strFile, strHeader);
                        break;
                    }
                }
            }
        }
    }
}

void LayerGraph::readLayers(const QString &strMap)
{
    static const QRegularExpression name(QStringLiteral("`([^`]+)`"));
    // Lets a second map replace the first instead of adding to it.
    m_lstOrder.clear();
    bool bInLayers = false;
    for (const QString &strLine : strMap.split('\n')) {
        // Another "## " heading ends the section, while "### " does not match and stays inside it.
        if (strLine.startsWith(QStringLiteral("## ")))
            bInLayers = strLine.trimmed() == QStringLiteral("## Layers");
        if (!bInLayers)
            continue;
        QRegularExpressionMatchIterator matches = name.globalMatch(strLine);
        while (matches.hasNext()) {
            const QString strFolder = matches.next().captured(1);
            // A folder whose libraries sit in two layers stands where its
            // upper one does.
            if (m_mapFolders.contains(strFolder)) {
                m_lstOrder.removeAll(strFolder);
                m_lstOrder << strFolder;
            }
        }
    }
}

void LayerGraph::addLink(const QString &strTarget, const QString &strLink)
{
    // A name the graph does not know gets a new entry here, not core and without a folder.
    m_mapTargets[strTarget].lstLinks.append(strLink);
}

void LayerGraph::addInclude(const QString &strFile, const QString &strHeader)
{
    // A set, so a header included twice by one file counts once.
    m_mapIncludes[strFile].insert(strHeader);
}

QStringList LayerGraph::problems() const
{
    return widgetProblems() + cycleProblems() + linkProblems() + orderProblems();
}

QStringList LayerGraph::coreLibraries() const
{
    QStringList lstCore;
    for (auto it = m_mapTargets.cbegin(); it != m_mapTargets.cend(); ++it) {
        if (it->bCore)
            lstCore << it.key();
    }
    return lstCore;
}

QStringList LayerGraph::widgetProblems() const
{
    QStringList lstProblems;
    for (auto it = m_mapTargets.cbegin(); it != m_mapTargets.cend(); ++it) {
        if (!it->bCore)
            continue;
        // The search is breadth first, so the chain reported is one of the shortest.
        const QHash<QString, QString> hashReached = closure(it.key());
        if (!hashReached.contains(kWidgets))
            continue;
        QStringList lstPath{kWidgets};
        // Follows the "reached from" names back to the library, whose own entry is empty and ends
        // the loop. With settings -> uikit -> Qt5::Widgets, uikit is prepended first, then
        // settings.
        for (QString strAt = hashReached.value(kWidgets); !strAt.isEmpty(); strAt = hashReached.value(strAt))
            lstPath.prepend(strAt);
        lstProblems << QString("core library %1 reaches Qt Widgets: %2").arg(it.key(), lstPath.join(" -> "));
    }
    return lstProblems;
}

QStringList LayerGraph::cycleProblems() const
{
    const QMap<QString, QSet<QString>> mapEdges = folderEdges();
    QStringList lstProblems;
    QSet<QString> setReported;
    for (auto it = mapEdges.cbegin(); it != mapEdges.cend(); ++it) {
        const QString &strStart = it.key();
        // Folders of a loop already reported are not started from again; otherwise a loop of three
        // folders would be told three times.
        if (setReported.contains(strStart))
            continue;
        // Breadth first from the folder; the first edge back to it closes the shortest loop.
        QHash<QString, QString> hashFrom;
        QStringList lstQueue{strStart};
        QString strLast;
        while (!lstQueue.isEmpty() && strLast.isEmpty()) {
            const QString strAt = lstQueue.takeFirst();
            QStringList lstNext = mapEdges.value(strAt).values();
            // A QSet has no fixed order; sorting makes the same loop come out on each run.
            std::sort(lstNext.begin(), lstNext.end());
            for (const QString &strNext : lstNext) {
                if (strNext == strStart) {
                    strLast = strAt;
                    break;
                }
                // The start folder never gets an entry, as the test above catches it first. The
                // walk back below relies on that to stop there.
                if (!hashFrom.contains(strNext)) {
                    hashFrom.insert(strNext, strAt);
                    lstQueue << strNext;
                }
            }
        }
        if (strLast.isEmpty())
            continue;
        QStringList lstLoop{strStart};
        // Walks from the last folder back to the start, inserting right behind the start so the
        // order comes out forwards: for a -> b -> c -> a, c goes in first, then b before it.
        for (QString strAt = strLast; strAt != strStart; strAt = hashFrom.value(strAt))
            lstLoop.insert(1, strAt);
        lstLoop << strStart;
        for (const QString &strFolder : lstLoop)
            setReported.insert(strFolder);
        lstProblems << QString("folders include each other: %1").arg(lstLoop.join(" -> "));
    }
    return lstProblems;
}

QStringList LayerGraph::linkProblems() const
{
    QStringList lstProblems;
    for (auto it = m_mapIncludes.cbegin(); it != m_mapIncludes.cend(); ++it) {
        const QStringList lstUsers = ownersOf(it.key());
        // What the file's possible libraries reach, taken together. For a file with several
        // candidate owners one that links the header's library is enough. closure() includes its
        // own start, so a header of the same library counts as linked.
        QSet<QString> setReached;
        for (const QString &strUser : lstUsers) {
            const QHash<QString, QString> hashReached = closure(strUser);
            for (auto reached = hashReached.cbegin(); reached != hashReached.cend(); ++reached)
                setReached.insert(reached.key());
        }
        QStringList lstHeaders = it->values();
        std::sort(lstHeaders.begin(), lstHeaders.end());
        for (const QString &strHeader : lstHeaders) {
            if (folderOf(strHeader) == folderOf(it.key()))
                continue;
            const QStringList lstLibraries = ownersOf(strHeader);
            const bool bLinked = std::any_of(lstLibraries.cbegin(), lstLibraries.cend(),
                                             [&](const QString &strLibrary) { return setReached.contains(strLibrary); });
            // Without a known library on both sides there is no link to ask for.
            if (!lstLibraries.isEmpty() && !lstUsers.isEmpty() && !bLinked)
                lstProblems << QString("%1 includes %2, but %3 does not link %4")
                                   .arg(it.key(), strHeader, lstUsers.join(" / "), lstLibraries.join(" or "));
        }
    }
    return lstProblems;
}

QStringList LayerGraph::orderProblems() const
{
    // Returns at once, since with an empty order each folder would be reported as missing.
    if (m_lstOrder.isEmpty())
        return {QStringLiteral("the architecture map lists no folder in its layers")};
    QStringList lstProblems;
    for (auto it = m_mapFolders.cbegin(); it != m_mapFolders.cend(); ++it) {
        // A sub-folder passes when a folder above it is listed.
        if (listedFolder(it.key()).isEmpty())
            lstProblems << QString("folder %1 is in no layer of the architecture map").arg(it.key());
    }
    QSet<QString> setReported;
    for (auto it = m_mapIncludes.cbegin(); it != m_mapIncludes.cend(); ++it) {
        const QString strFrom = listedFolder(folderOf(it.key()));
        QStringList lstHeaders = it->values();
        std::sort(lstHeaders.begin(), lstHeaders.end());
        for (const QString &strHeader : lstHeaders) {
            const QString strTo = listedFolder(folderOf(strHeader));
            // Positions run from the bottom up: a folder at 2 may include one at 1, but including
            // one at 5 is reported. Two files under the same listed folder have equal positions
            // and pass.
            if (strFrom.isEmpty() || strTo.isEmpty() || m_lstOrder.indexOf(strTo) <= m_lstOrder.indexOf(strFrom))
                continue;
            // One report for a pair of folders, with the first include as its example; the sorted
            // files and headers keep that example the same between runs.
            if (setReported.contains(strFrom + '>' + strTo))
                continue;
            setReported.insert(strFrom + '>' + strTo);
            lstProblems << QString("%1 includes %2, which the architecture map lists after it: %3 includes %4")
                               .arg(strFrom, strTo, it.key(), strHeader);
        }
    }
    return lstProblems;
}

QString LayerGraph::listedFolder(const QString &strFolder) const
{
    // Tries "a/b/c", then "a/b", then "a", so the deepest listed folder wins.
    for (QString strAt = strFolder; !strAt.isEmpty(); strAt = folderOfPath(strAt)) {
        if (m_lstOrder.contains(strAt))
            return strAt;
    }
    return QString();
}

QString LayerGraph::folderOf(const QString &strFile) const
{
    // The nearest library folder above the file: "a/b/c/x.h" belongs to "a/b" if "a/b/c" holds no
    // library. An empty result means no library folder was found.
    for (QString strFolder = folderOfPath(strFile); !strFolder.isEmpty(); strFolder = folderOfPath(strFolder)) {
        if (m_mapFolders.contains(strFolder))
            return strFolder;
    }
    return QString();
}

QStringList LayerGraph::ownersOf(const QString &strFile) const
{
    // A file belongs to the library that builds it or its .cpp; a header of
    // its own to any library of its folder.
    for (const QString &strSource : {strFile, stem(strFile) + ".cpp"}) {
        // The file itself is tried before its .cpp, so "a/x.h" takes the library that builds
        // "a/x.cpp" unless it is listed as a source of its own.
        if (m_hashSourceOwner.contains(strSource))
            return {m_hashSourceOwner.value(strSource)};
    }
    return m_mapFolders.value(folderOf(strFile));
}

QHash<QString, QString> LayerGraph::closure(const QString &strTarget) const
{
    // Also serves as the list of visited names, so libraries that link each other do not keep the
    // search going.
    QHash<QString, QString> hashFrom{{strTarget, QString()}};
    QStringList lstQueue{strTarget};
    while (!lstQueue.isEmpty()) {
        const QString strAt = lstQueue.takeFirst();
        // A name without an entry, as an outside library may be, yields an empty Target and ends
        // the chain there.
        for (const QString &strLink : m_mapTargets.value(strAt).lstLinks) {
            if (!hashFrom.contains(strLink)) {
                hashFrom.insert(strLink, strAt);
                lstQueue << strLink;
            }
        }
    }
    return hashFrom;
}

QMap<QString, QSet<QString>> LayerGraph::folderEdges() const
{
    QMap<QString, QSet<QString>> mapEdges;
    for (auto it = m_mapIncludes.cbegin(); it != m_mapIncludes.cend(); ++it) {
        const QString strFrom = folderOf(it.key());
        for (const QString &strHeader : *it) {
            const QString strTo = folderOf(strHeader);
            // Includes within one folder make no edge, so a folder cannot form a loop with itself.
            if (!strFrom.isEmpty() && !strTo.isEmpty() && strFrom != strTo)
                mapEdges[strFrom].insert(strTo);
        }
    }
    return mapEdges;
}
