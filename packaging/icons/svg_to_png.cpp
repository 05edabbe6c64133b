// Draws an SVG picture into square PNG files of the given sizes, at build
// time: svg_to_png PICTURE.svg FOLDER SIZE... writes FOLDER/SIZE.png each.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Loads the picture once and draws it afresh at every size, so no PNG is scaled from another.
// Sizes are taken in order, and the first bad one ends the run with the earlier files already
// written. Bad arguments give status 2, a failed read or write 1.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "Usage: svg_to_png PICTURE.svg FOLDER SIZE...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svg_to_png: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is no number, so one test catches both.
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "svg_to_png: not a size: %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        const QString name = folder.filePath(QString::number(size) + ".png");
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "svg_to_png: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
