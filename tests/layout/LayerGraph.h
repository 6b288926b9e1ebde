#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The project's layers as the build and the sources say them: the libraries
// with their folders, sources and links (the graph file the configure step
// writes), the #include lines of the files and the order of the layers the
// architecture map writes. problems() names every library marked core that
// reaches Qt Widgets, every folder that includes one that includes it back,
// every include of a header whose library the including library does not
// link, every folder the map leaves out, and every include of a folder the
// map lists after the including one.
class LayerGraph
{
public:
    // Lines of the graph file: target, kind, core, folder, sources, links
    // (tab-separated; lists comma-separated, paths relative to the tree).
    void readGraph(const QString &strText);
    // Reads every source and header of the tree below strRoot (the tests
    // and build folders left out) and resolves its "..." includes.
    void scanTree(const QString &strRoot);
    // The "## Layers" section of the architecture map: its folders, bottom
    // up, in the order written (each line's `folder` names that hold a
    // library; a folder named twice counts where it is named last).
    void readLayers(const QString &strMap);
    QStringList layerOrder() const { return m_lstOrder; }

    // Plants an edge, for the test that shows the checks catch it.
    void addLink(const QString &strTarget, const QString &strLink);
    // strFile (relative to the tree) includes strHeader (the same).
    void addInclude(const QString &strFile, const QString &strHeader);

    QStringList problems() const;
    // The libraries marked core, by name.
    QStringList coreLibraries() const;

private:
    struct Target
    {
        bool bCore = false;
        QString strFolder;
        QStringList lstSources;
        QStringList lstLinks;
    };

    QStringList widgetProblems() const;
    QStringList cycleProblems() const;
    QStringList linkProblems() const;
    QStringList orderProblems() const;

    QString folderOf(const QString &strFile) const;
    QStringList ownersOf(const QString &strFile) const;
    // Every target reached from strTarget through links, with the one it
    // was reached from (strTarget itself maps to an empty name).
    QHash<QString, QString> closure(const QString &strTarget) const;
    QMap<QString, QSet<QString>> folderEdges() const;
    // The folder itself or the nearest one above it that the map lists.
    QString listedFolder(const QString &strFolder) const;

    QMap<QString, Target> m_mapTargets;
    // Folders holding a library's sources, each with its libraries.
    QMap<QString, QStringList> m_mapFolders;
    // Library of each source file.
    QHash<QString, QString> m_hashSourceOwner;
    // File -> headers it includes (all relative to the tree).
    QMap<QString, QSet<QString>> m_mapIncludes;
    // Folders as the map lists them, bottom up.
    QStringList m_lstOrder;
};
