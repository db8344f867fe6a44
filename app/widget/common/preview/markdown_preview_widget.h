#pragma once

#include <QHash>
#include <QSet>
#include <QSize>
#include <QTextBrowser>
#include <QUrl>

class PictureCache;

// The read-only rendering of a note body (GitHub Markdown, raw HTML shown as text). Nothing in
// it can be selected, edited or followed. Local pictures ("file:///...") load at once; web
// pictures arrive later through the shared picture loader. Every picture is drawn no wider
// than the page.
class MarkdownPreviewWidget : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kPadding = 16;
    // Web pictures are kept about this large in memory; they are drawn at most page wide.
    static constexpr QSize kMaxWebPicture{1600, 1600};

    // `cache` defaults to the shared picture loader.
    explicit MarkdownPreviewWidget(const QString &markdown, QWidget *parent = nullptr, PictureCache *cache = nullptr);

    QString markdown() const { return m_markdown; }
    // What the renderer was given (shortcodes replaced, empty alt texts filled).
    QString renderedSource() const { return m_rendered; }
    // The widest a picture is drawn: the page less its padding (and room for the scroll bar).
    int pictureWidthLimit() const;
    void alignTableHeaders();
    // Gives code, quotes, tables and links the colours of the look in force; runs again on a
    // change of look.
    void applyLook();

signals:
    // A web picture arrived and is shown.
    void pictureLoaded(const QUrl &url);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onWebPicture(const QString &path, const QSize &maxSize, const QImage &image);
    void fitPictures();

    QString m_markdown;
    QString m_rendered;
    PictureCache *m_cache;
    QHash<QString, QSize> m_natural; // picture url -> its size in pixels
    QSet<QString> m_waiting;         // web pictures requested and not yet arrived
};
