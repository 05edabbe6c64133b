#include "app/program_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace sinevane {

QIcon ProgramIcon()
{
    QSvgRenderer svg(QStringLiteral(":/icons/sinevane.svg"));
    QIcon icon;
    if (!svg.isValid()) return icon;
    // Drawn at each size a window manager asks for, rather than scaled later.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace sinevane
