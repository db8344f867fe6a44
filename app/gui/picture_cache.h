#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

class QNetworkAccessManager;

// Loads pictures for painting (avatars, category covers, note-card pictures) and keeps the
// decoded images in a memory cache bounded by bytes, so a painting delegate can ask on every
// paint without cost. Local files (and ":/" resources) are decoded on the thread pool; http(s)
// addresses are fetched with one GET each on the owner's thread and retried a few times.
// Nothing is cached on disk. Use from the GUI thread only.
class PictureCache : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetries = 3;           // after the first attempt of a download
    static constexpr int kRetryDelayMs = 100;
    static constexpr int kTransferTimeoutMs = 15000;
    static constexpr qsizetype kDefaultMaxBytes = qsizetype(96) * 1024 * 1024;

    explicit PictureCache(QObject *parent = nullptr);
    ~PictureCache() override;

    // The application's shared cache; created on first use, owned by the application object.
    static PictureCache &instance();

    // The decoded picture if it is in memory (and, for a local file, the file has not changed
    // since), else a null image. `maxSize` as given to request().
    QImage cached(const QString &path, QSize maxSize = {}) const;

    // Starts loading unless the picture is cached, already loading, or failed before (see
    // forgetFailure). Ends with loaded() or failed(). With a valid `maxSize` the image is scaled
    // down, keeping its proportions, to the smallest size that still covers `maxSize`, so it can
    // be drawn both fitted and cropped without upscaling. `fallbackAsset` only labels the log line.
    void request(const QString &path, QSize maxSize = {}, const QString &fallbackAsset = {});

    // True when the last load of `path` at `maxSize` ended without a picture.
    bool hasFailed(const QString &path, QSize maxSize = {}) const;
    // Lets request() try a failed path again.
    void forgetFailure(const QString &path);
    // Drops every size of `path` from memory, e.g. after the picture file was replaced.
    void invalidate(const QString &path);

    // One of the application's own pictures ("assets/images/x.png" or ":/..."), loaded at once
    // from the resources; a null image when there is no such resource.
    QImage resource(const QString &name);

    void setMaxBytes(qsizetype bytes);
    qsizetype maxBytes() const;

    static bool isNetworkPath(const QString &path);

signals:
    void loaded(const QString &path, const QSize &maxSize, const QImage &image);
    void failed(const QString &path, const QSize &maxSize);

private:
    struct Entry {
        QImage image;
        QString stamp;
    };
    struct Flight {
        QString path;
        QSize maxSize;
        QString stamp;
        int attempt = 0;
    };

    static QString keyOf(const QString &path, QSize maxSize);
    static QString stampOf(const QString &path);
    void download(const QString &key);
    void retryOrFail(const QString &key);
    void decodeInBackground(const QString &key, QByteArray bytes);
    void finish(const QString &key, const QImage &image);

    mutable QCache<QString, Entry> m_images;
    QHash<QString, Flight> m_flights;
    QHash<QString, QString> m_failures; // key -> stamp at the time of failure
    QNetworkAccessManager *m_network = nullptr;
};
