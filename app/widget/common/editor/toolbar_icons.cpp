#include "widget/common/editor/toolbar_icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

QIcon render(QSvgRenderer &renderer, const QColor &tint)
{
    QIcon icon;
    for (int size : {18, 36, 54}) {
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        renderer.render(&p);
        if (tint.isValid()) {
            // One flat colour, whatever colours the file carries.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), tint);
        }
        p.end();
        icon.addPixmap(QPixmap::fromImage(img));
        icon.addPixmap(QPixmap::fromImage(ToolbarIcons::faded(img)), QIcon::Disabled);
    }
    return icon;
}

// The body names its colours "ink" and "paper".
QIcon fromSvgBody(const char *body, const QColor &ink, const QColor &paper = QColor())
{
    QByteArray svg = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                       "viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"ink\" stroke-width=\"2\" "
                                       "stroke-linecap=\"round\" stroke-linejoin=\"round\">") +
                     body + QByteArrayLiteral("</svg>");
    svg.replace("\"ink\"", '"' + ink.name().toLatin1() + '"');
    if (paper.isValid())
        svg.replace("\"paper\"", '"' + paper.name().toLatin1() + '"');
    QSvgRenderer renderer(svg);
    return render(renderer, QColor());
}

} // namespace

namespace ToolbarIcons {

QImage faded(const QImage &image)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(kDisabledOpacity);
    p.drawImage(QPointF(0, 0), image);
    return out;
}

QIcon picture(const QColor &ink)
{
    return fromSvgBody(R"(<rect x="3" y="4" width="18" height="16" rx="2.5"/>)"
                       R"(<circle cx="8.5" cy="9.5" r="1.5"/>)"
                       R"(<path d="M3.5 17.5l5-5.5 4 4 2.5-2.5 5.5 5.5"/>)",
                       ink);
}

QIcon checkBoxEmpty(const QColor &ink)
{
    return fromSvgBody(R"(<rect x="4" y="4" width="16" height="16" rx="2"/>)", ink);
}

QIcon checkBoxTicked(const QColor &ink, const QColor &paper)
{
    return fromSvgBody(R"(<rect x="4" y="4" width="16" height="16" rx="2" fill="ink"/>)"
                       R"(<path d="M8.5 12.5l2.5 2.5 4.5-5.5" stroke="paper"/>)",
                       ink, paper);
}

QIcon link(const QColor &ink)
{
    return fromSvgBody(R"(<path d="M10 8H7.5a4 4 0 0 0 0 8H10"/>)"
                       R"(<path d="M14 8h2.5a4 4 0 0 1 0 8H14"/>)"
                       R"(<path d="M8.5 12h7"/>)",
                       ink);
}

QIcon asset(const QString &assetPath, const QColor &ink)
{
    QSvgRenderer renderer(assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath);
    return render(renderer, ink);
}

} // namespace ToolbarIcons
