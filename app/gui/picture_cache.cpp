/*
 * Loads pictures once per path and size and remembers both images and failures. request() enters a
 * Flight under its key, then either decodes the file on the thread pool or starts download(),
 * which leads to decodeInBackground() or retryOrFail(). Each route ends in finish(), which removes
 * the flight, stores the outcome and emits loaded() or failed(). Images, flights and failures
 * share the same keys, and the stamp kept with an outcome tells whether it still fits the file.
 */
#include "gui/picture_cache.h"

#include "utils/future_util.h"
#include "utils/log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

namespace {

// Runs on the thread pool: touches nothing but its arguments.
QImage decode(QIODevice *device, QSize maxSize)
{
    QImageReader reader(device);
    // Applies the orientation stored in the file, so the scaling below works on the upright
    // picture.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // A default QSize is invalid and asks for the full size.
    if (image.isNull() || !maxSize.isValid() || maxSize.isEmpty())
        return image;
    // For a limit of 1024x1024, a 4000x3000 picture becomes 1365x1024. An 800x600 one would have
    // to grow, so it is returned as it is.
    const QSize target = image.size().scaled(maxSize, Qt::KeepAspectRatioByExpanding);
    if (target.width() >= image.width() || target.height() >= image.height())
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage decodeFile(const QString &path, QSize maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(&file, maxSize);
}

QImage decodeBytes(QByteArray bytes, QSize maxSize)
{
    // The buffer reads from this function's own copy of the bytes, which lasts until decoding is
    // done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, maxSize);
}

QString resourcePath(const QString &name)
{
    return name.startsWith(QLatin1String(":/")) ? name : QStringLiteral(":/") + name;
}

} // namespace

// The budget counts image bytes: at 4 bytes a pixel, 18 pictures of 1365x1024 fit into the default
// 96 MiB.
PictureCache::PictureCache(QObject *parent)
    : QObject(parent), m_images(kDefaultMaxBytes), m_network(new QNetworkAccessManager(this))
{
}

PictureCache::~PictureCache() = default;

PictureCache &PictureCache::instance()
{
    // The QPointer turns null when the application object deletes the cache, so a later
    // application object gets a new one.
    static QPointer<PictureCache> shared;
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!shared)
        shared = new PictureCache(QCoreApplication::instance());
    return *shared;
}

bool PictureCache::isNetworkPath(const QString &path) { return path.startsWith(QLatin1String("http")); }

QString PictureCache::keyOf(const QString &path, QSize maxSize)
{
    // The line break marks the end of the path, so the prefix searches below find every size of
    // "a.png" but nothing of "a.png2".
    return path + QLatin1Char('\n') + QString::number(maxSize.width()) + QLatin1Char('x') +
           QString::number(maxSize.height());
}

// What identifies the current content of a local file, so a replaced picture (same name, new
// copy in the picture folder) is loaded again instead of served stale from memory.
QString PictureCache::stampOf(const QString &path)
{
    // Addresses and resources have an empty stamp, so their entries never go stale by themselves.
    if (isNetworkPath(path) || path.startsWith(QLatin1String(":/")))
        return {};
    const QFileInfo info(path);
    // A file that appears later gets a different stamp, which ends the remembered failure without
    // forgetFailure().
    if (!info.exists())
        return QStringLiteral("missing");
    return QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') + QString::number(info.size());
}

QImage PictureCache::cached(const QString &path, QSize maxSize) const
{
    const Entry *entry = m_images.object(keyOf(path, maxSize));
    // For a local file this checks its time and size on every hit. A stale entry stays in memory
    // until the next load replaces it.
    if (!entry || entry->stamp != stampOf(path))
        return {};
    return entry->image;
}

bool PictureCache::hasFailed(const QString &path, QSize maxSize) const
{
    const auto it = m_failures.constFind(keyOf(path, maxSize));
    return it != m_failures.constEnd() && *it == stampOf(path);
}

void PictureCache::forgetFailure(const QString &path)
{
    const QString prefix = path + QLatin1Char('\n');
    m_failures.removeIf([&](const auto &it) { return it.key().startsWith(prefix); });
}

void PictureCache::invalidate(const QString &path)
{
    forgetFailure(path);
    const QString prefix = path + QLatin1Char('\n');
    // keys() returns a separate list, so entries can be removed during the loop.
    for (const QString &key : m_images.keys())
        if (key.startsWith(prefix))
            m_images.remove(key);
}

void PictureCache::request(const QString &path, QSize maxSize, const QString &fallbackAsset)
{
    if (path.isEmpty())
        return;
    const QString key = keyOf(path, maxSize);
    // Nothing is emitted for a cached or failed picture, so callers check those first. For one
    // already loading, the signal of the running load serves all who asked.
    if (m_flights.contains(key) || !cached(path, maxSize).isNull() || hasFailed(path, maxSize))
        return;

    qCDebug(lcFiles).noquote() << QStringLiteral("AppImage path = ") + path + QLatin1Char(' ') + fallbackAsset;
    Flight &flight = m_flights[key];
    flight.path = path;
    flight.maxSize = maxSize;
    // Taken before the file is read: if it changes meanwhile, the stored stamp no longer matches
    // and the next request loads it again.
    flight.stamp = stampOf(path);

    if (isNetworkPath(path)) {
        download(key);
        return;
    }
    // An error in the background task ends like an unreadable picture, with a null image, so the
    // flight is always cleared.
    whenReady(
        this, QtConcurrent::run(decodeFile, path, maxSize), [this, key](const QImage &image) { finish(key, image); },
        [this, key](const QString &) { finish(key, {}); });
}

void PictureCache::download(const QString &key)
{
    QNetworkRequest request{QUrl(m_flights.value(key).path)};
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] {
        // The reply is still emitting its signal here, so it must not be deleted directly.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray body = reply->readAll();
        // Without an HTTP answer, as when offline, status is 0. Anything but a 200 with a body
        // goes to the retry.
        if (reply->error() == QNetworkReply::NoError && status == 200 && !body.isEmpty())
            decodeInBackground(key, std::move(body));
        else
            retryOrFail(key);
    });
}

void PictureCache::retryOrFail(const QString &key)
{
    auto it = m_flights.find(key);
    if (it == m_flights.end())
        return;
    // With kRetries = 3 the attempt count runs from 0 to 3, so an address is fetched four times
    // before it fails.
    if (it->attempt >= kRetries) {
        finish(key, {});
        return;
    }
    ++it->attempt;
    // The flight stays registered during the wait, which keeps request() from starting a second
    // download.
    QTimer::singleShot(kRetryDelayMs, this, [this, key] {
        if (m_flights.contains(key))
            download(key);
    });
}

void PictureCache::decodeInBackground(const QString &key, QByteArray bytes)
{
    // Bytes that arrive but cannot be decoded fail at once; only the transfer is retried.
    whenReady(
        this, QtConcurrent::run(decodeBytes, std::move(bytes), m_flights.value(key).maxSize),
        [this, key](const QImage &image) { finish(key, image); }, [this, key](const QString &) { finish(key, {}); });
}

void PictureCache::finish(const QString &key, const QImage &image)
{
    // Removed before any signal goes out, so a slot that calls request() again is not turned away
    // by the finished flight.
    const Flight flight = m_flights.take(key);
    if (image.isNull()) {
        m_failures.insert(key, flight.stamp);
        emit failed(flight.path, flight.maxSize);
        return;
    }
    m_failures.remove(key);
    // QCache owns its entries; one larger than the whole budget is not kept but still shown.
    m_images.insert(key, new Entry{image, flight.stamp}, qMax<qsizetype>(1, image.sizeInBytes()));
    emit loaded(flight.path, flight.maxSize, image);
}

QImage PictureCache::resource(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString path = resourcePath(name);
    // The name is completed first, so "x.png" and ":/x.png" share one entry, under the key of a
    // request without a size.
    const QString key = keyOf(path, {});
    if (const Entry *entry = m_images.object(key))
        return entry->image;
    QImage image(path);
    // A missing resource is not remembered; the next call looks for it again.
    if (!image.isNull())
        m_images.insert(key, new Entry{image, {}}, qMax<qsizetype>(1, image.sizeInBytes()));
    return image;
}

// Lowering the limit drops the least recently used images at once.
void PictureCache::setMaxBytes(qsizetype bytes) { m_images.setMaxCost(bytes); }

qsizetype PictureCache::maxBytes() const { return m_images.maxCost(); }
