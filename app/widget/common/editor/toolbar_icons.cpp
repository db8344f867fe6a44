#include "widget/common/editor/toolbar_icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

QIcon render(QSvgRenderer &renderer, bool tint)
{
    QIcon icon;
    for (int size : {18, 36, 54}) {
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        renderer.render(&p);
        if (tint) {
            // One flat colour, whatever colours the file carries.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), Qt::black);
        }
        p.end();
        icon.addPixmap(QPixmap::fromImage(img));
        icon.addPixmap(QPixmap::fromImage(ToolbarIcons::faded(img)), QIcon::Disabled);
    }
    return icon;
}

QIcon fromSvgBody(const char *body)
{
    const QByteArray svg = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                             "viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\" "
                                             "stroke-linecap=\"round\" stroke-linejoin=\"round\">") +
                           body + QByteArrayLiteral("</svg>");
    QSvgRenderer renderer(svg);
    return render(renderer, false);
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

QIcon picture()
{
    return fromSvgBody(R"(<rect x="3" y="4" width="18" height="16" rx="2.5"/>)"
                       R"(<circle cx="8.5" cy="9.5" r="1.5"/>)"
                       R"(<path d="M3.5 17.5l5-5.5 4 4 2.5-2.5 5.5 5.5"/>)");
}

QIcon checkBoxEmpty() { return fromSvgBody(R"(<rect x="4" y="4" width="16" height="16" rx="2"/>)"); }

QIcon checkBoxTicked()
{
    return fromSvgBody(R"(<rect x="4" y="4" width="16" height="16" rx="2" fill="#000"/>)"
                       R"(<path d="M8.5 12.5l2.5 2.5 4.5-5.5" stroke="#fff"/>)");
}

QIcon link()
{
    return fromSvgBody(R"(<path d="M10 8H7.5a4 4 0 0 0 0 8H10"/>)"
                       R"(<path d="M14 8h2.5a4 4 0 0 1 0 8H14"/>)"
                       R"(<path d="M8.5 12h7"/>)");
}

QIcon asset(const QString &assetPath)
{
    QSvgRenderer renderer(assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath);
    return render(renderer, true);
}

} // namespace ToolbarIcons
