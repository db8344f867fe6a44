/*
 * Paints one picture, which its constructor obtains in one of three ways: a built-in picture for
 * an empty path, an image already in the cache, or a request answered later by the cache's
 * signals. m_loading is true only between that request and its answer. loadFinished() belongs to
 * the third way alone; after the first two the picture can be read at once.
 */
#include "gui/app_image.h"

#include "gui/picture_cache.h"

#include <QPainter>

PictureView::PictureView(const QString &path, const QString &fallbackAsset, QWidget *parent, PictureCache *cache)
    : QWidget(parent), m_path(path)
{
    PictureCache &pictures = cache ? *cache : PictureCache::instance();
    if (path.isEmpty()) {
        setPicture(pictures.resource(fallbackAsset));
        return;
    }
    const QImage ready = pictures.cached(path, kMaxPictureSize);
    if (!ready.isNull()) {
        setPicture(ready);
        return;
    }
    // The cache signals reach every waiting view, so each picks out its own path and size. Once
    // m_loading is false, later loads of the same picture are ignored.
    connect(&pictures, &PictureCache::loaded, this, [this](const QString &p, const QSize &size, const QImage &image) {
        if (!m_loading || p != m_path || size != kMaxPictureSize)
            return;
        m_loading = false;
        setPicture(image);
        emit loadFinished(true);
    });
    connect(&pictures, &PictureCache::failed, this, [this](const QString &p, const QSize &size) {
        if (!m_loading || p != m_path || size != kMaxPictureSize)
            return;
        m_loading = false;
        emit loadFinished(false);
    });
    m_loading = true;
    // A new view gives a picture that failed earlier (e.g. while offline) another chance.
    pictures.forgetFailure(path);
    // request() stays silent for a path known to have failed; without forgetFailure() the view
    // would wait forever.
    pictures.request(path, kMaxPictureSize, fallbackAsset);
}

void PictureView::setAspectRatioMode(Qt::AspectRatioMode mode)
{
    m_mode = mode;
    update();
}

void PictureView::setPicture(const QImage &image)
{
    m_image = image;
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    // By expanding, a 400x200 picture in a 100x100 widget becomes 200x100; centred, it starts at x
    // = -50 and the clip cuts both sides.
    const QSize size = m_image.size().scaled(this->size(), m_mode);
    QRectF target{QPointF(0, 0), QSizeF(size)};
    target.moveCenter(QRectF(rect()).center());
    painter.drawImage(target, m_image);
}

PictureView *AppImage::loadImage(const QString &path, const QString &fallbackAsset, QWidget *parent)
{
    return new PictureView(path, fallbackAsset, parent);
}

PictureCache &AppImage::cache() { return PictureCache::instance(); }
