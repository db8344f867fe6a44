#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class PictureCache;

// Shows one picture scaled to the widget's size: an avatar, a category cover or a note-card
// picture. The picture arrives asynchronously through a PictureCache; until then, and for good
// when it cannot be loaded, the widget stays empty.
class PictureView : public QWidget {
    Q_OBJECT
public:
    // Pictures are kept at most about this large; covers and avatars are drawn far smaller.
    static constexpr QSize kMaxPictureSize{1024, 1024};

    // An empty `path` shows the application's own picture `fallbackAsset` (if there is one).
    // `cache` defaults to the shared one.
    PictureView(const QString &path, const QString &fallbackAsset, QWidget *parent = nullptr,
                PictureCache *cache = nullptr);

    QString path() const { return m_path; }
    QImage picture() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }
    bool isLoading() const { return m_loading; }

    // Qt::KeepAspectRatioByExpanding (the default) fills the widget and crops the overflow;
    // Qt::KeepAspectRatio fits the whole picture in; Qt::IgnoreAspectRatio stretches it.
    void setAspectRatioMode(Qt::AspectRatioMode mode);
    Qt::AspectRatioMode aspectRatioMode() const { return m_mode; }

signals:
    // Loading ended; `shown` tells whether there is a picture.
    void loadFinished(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setPicture(const QImage &image);

    QString m_path;
    QImage m_image;
    bool m_loading = false;
    Qt::AspectRatioMode m_mode = Qt::KeepAspectRatioByExpanding;
};

// Picture loading for the pages: a view of a file, web or built-in picture, and the shared cache.
class AppImage {
public:
    AppImage() = delete;

    // The picture view for `path` (a local file or an http(s) address); an empty path shows the
    // application's own picture `fallbackAsset`, e.g. "assets/images/category_cover.png".
    static PictureView *loadImage(const QString &path, const QString &fallbackAsset = {}, QWidget *parent = nullptr);

    // The shared loader and memory cache, for painting delegates.
    static PictureCache &cache();
};
