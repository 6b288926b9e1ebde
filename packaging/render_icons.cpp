// Renders the program's icon into the sizes of the desktop's hicolor icon
// theme: <out>/<N>x<N>/apps/<name>.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The platform plugin is chosen while QGuiApplication is constructed, so this must be set
    // first. The offscreen plugin needs no display server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icons <icon.svg> <output folder> <name>\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString strOut = QString::fromLocal8Bit(argv[2]);
    const QString strName = QString::fromLocal8Bit(argv[3]);
    for (const int nSize : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels. Without the fill, whatever the drawing leaves
        // uncovered would be saved as noise instead of transparency.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        // Both %2 markers take the same size, so 16 gives <out>/16x16/apps.
        const QString strDir = QString("%1/%2x%2/apps").arg(strOut).arg(nSize);
        // mkpath also succeeds when the folder is already there, so a repeated run overwrites the
        // pictures. The first failure ends the run, leaving the sizes already written in place.
        if (!QDir().mkpath(strDir) || !image.save(strDir + "/" + strName + ".png")) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(strDir));
            return 1;
        }
    }
    return 0;
}
