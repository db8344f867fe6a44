/*
 * Builds notes in memory, shows them through a NoteListModel and checks what NoteCardDelegate
 * measures and paints for them. The paint tests draw one card into a QImage and search its pixels
 * for theme or mark colours, splitting the image into a title band and a content band by font
 * height. Other tests call the static text and geometry helpers directly, or read the model's
 * roles. The look is shared by the whole process, so it is put back to light after each test.
 */
#include "gui/picture_cache.h"
#include "gui/theme/theme_colors.h"
#include "support/fake_platform.h"
#include "app_proxy/app_path.h"
#include "widget/common/note_list/note_card_delegate.h"
#include "dao/app_db.h"
#include "dao/note_changes.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_picture.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {
// The id doubles as the time, so notes with different ids also differ in time. The default title
// is not empty, which keeps the untitled placeholder out of tests that are not about it.
NoteRef note(qint64 id, QString content, int isRemove = 0, QString title = QStringLiteral("t"))
{
    auto n = std::make_shared<Note>();
    n->id = id;
    n->time = id;
    n->title = std::move(title);
    n->content = std::move(content);
    n->isRemove = isRemove;
    return n;
}

// A model showing `notes` as a query's answer would.
std::unique_ptr<NoteListModel> modelOf(const QList<NoteRef> &notes)
{
    // The model goes back on the heap because Qt objects can be neither copied nor moved. The
    // caller must keep the pointer for as long as it uses indexes from the model.
    auto model = std::make_unique<NoteListModel>();
    model->replaceAll(NoteRefList(notes));
    return model;
}
} // namespace

// The card's picture, heights and text, without a database.
class TestNoteListCard : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this after each data row too, and also after a failed one, so the dark row
    // cannot colour the tests that follow.
    void cleanup() { Theme::setScheme(Theme::Scheme::Light); }

    // The card is painted in the colours of the look in force: surface, title ink and the ground
    // of searched words (the accent frame of the chosen card is the same in both).
    void cardFollowsTheLook_data()
    {
        // The enum travels as an int, a type that test columns already know, and is cast back in
        // the test.
        QTest::addColumn<int>("scheme");
        QTest::newRow("light") << int(Theme::Scheme::Light);
        QTest::newRow("dark") << int(Theme::Scheme::Dark);
    }
    void cardFollowsTheLook()
    {
        QFETCH(int, scheme);
        Theme::setScheme(Theme::Scheme(scheme));
        // The searched word stands in both title and body, so its ground must turn up in both
        // bands. The W's lie outside the match and give the title some unmarked letters.
        auto model = modelOf({note(1, QStringLiteral("an apple a day"), 0, QStringLiteral("WWWW apple"))});
        model->setHighlight(QStringLiteral("apple"));
        PictureCache pictures;
        NoteCardDelegate delegate(pictures);
        QStyleOptionViewItem option;
        option.font = QApplication::font();
        // The height comes from the delegate's own size hint, and the card starts at (0, 0), so
        // card coordinates and image pixels are the same.
        option.rect = QRect(QPoint(0, 0), QSize(352, delegate.sizeHint(option, model->index(0)).height()));
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Theme::color(Theme::Role::Page));
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            delegate.paint(&painter, option, model->index(0));
        }
        // Looks for one pixel of exactly this colour in rows fromY up to, but not including, toY.
        // Blended pixels at the edges of letters do not count.
        const auto has = [&image](const QColor &colour, int fromY, int toY) {
            for (int y = fromY; y < toY; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) == colour.rgba())
                        return true;
            return false;
        };
        // The sample lies in the middle of the right padding, where no text reaches. The image was
        // filled with the Page colour, so a Surface pixel here comes from the card itself as long
        // as the two roles differ.
        QCOMPARE(QColor(image.pixel(image.width() - NoteCardDelegate::kPadding / 2, image.height() / 2)),
                 Theme::color(Theme::Role::Surface));
        // The title band is worked out here from a 16 pixel bold font. If the delegate's title
        // font changes, this copy must change with it, or the bands no longer fit the painted
        // card.
        QFont titleFont = option.font;
        titleFont.setPixelSize(16);
        titleFont.setBold(true);
        const int titleTop = NoteCardDelegate::kBorder + NoteCardDelegate::kPadding;
        const int titleBottom = titleTop + QFontMetrics(titleFont).height();
        QVERIFY(has(Theme::color(Theme::Role::Text), titleTop, titleBottom));
        QVERIFY(has(Theme::color(Theme::Role::MarkGround), titleTop, titleBottom));
        QVERIFY(has(Theme::color(Theme::Role::MarkGround), titleBottom, image.height()));
    }
    // QtTest calls this once before the first test, wherever it stands in the class.
    void initTestCase() { FakePlatform::install(); }

    void picture_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected"); // "<A>" stands for the assets folder

        QTest::newRow("no picture") << "just words, [a link](http://x)" << "";
        QTest::newRow("web picture") << "intro\n![](https://example.com/p.png)\nmore" << "https://example.com/p.png";
        QTest::newRow("assets picture") << "![](assets:///image/a.png)" << "<A>image/a.png";
        QTest::newRow("later picture ignored") << "![](first.png) text\n![](second.png)" << "first.png";
        // The first closing bracket belongs to the alt text and comes before the opening one, so
        // no location is found.
        QTest::newRow("closing before opening") << "![a)b](x.png)" << "";
        QTest::newRow("alt with line break is no link") << "![a\nb](x.png)" << "";
        QTest::newRow("two on a line: up to the first )") << "![](a.png) and ![](b.png)" << "a.png";
        // Inside angle brackets the location runs to the closing >, so the ) of "(1)" does not end
        // it as it would in a bare location.
        QTest::newRow("angle brackets keep spaces and brackets")
            << "![](<assets:///image/a (1) b.png>) x" << "<A>image/a (1) b.png";
        // The leading scheme becomes the folder, while the same text further along stays part of
        // the path.
        QTest::newRow("only the first scheme replaced")
            << "![](assets:///image/assets:///b.png)" << "<A>image/assets:///b.png";
    }
    void picture()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        // The assets folder is known only at run time, so the marker in the expected text is
        // filled in here. Rows without the marker pass through unchanged.
        expected.replace(QStringLiteral("<A>"), AppPath::getAssetsDir());
        QCOMPARE(NotePicture::location(content, AppPath::getAssetsDir()), expected);
    }

    void modelFindsPictureOncePerNoteAndNeverInTrash()
    {
        // The second note has a picture in its body but is marked as removed, so its empty result
        // comes from that flag and not from the text.
        auto owned = modelOf({note(1, "![](a.png)"), note(2, "![](b.png)", /*isRemove*/ 1), note(3, "plain")});
        NoteListModel &model = *owned;
        QCOMPARE(model.index(0).data(NoteListModel::PictureRole).toString(), QString("a.png"));
        QCOMPARE(model.index(1).data(NoteListModel::PictureRole).toString(), QString());
        QCOMPARE(model.index(2).data(NoteListModel::PictureRole).toString(), QString());

        // An edited body shows its new picture on the card at once.
        emit AppDB::instance().noteChanges().changed(note(1, "![](changed.png)"));
        // The signal is emitted by hand and no event loop runs before this check, so the model has
        // to take in the change during the emit itself.
        QCOMPARE(model.pictureAt(0), QString("changed.png"));
        // The new list reuses id 1 with another body. A picture remembered by id alone would still
        // answer "changed.png" here.
        model.replaceAll(NoteRefList({note(1, "![](later.png)")}));
        QCOMPARE(model.pictureAt(0), QString("later.png"));
    }

    void displayTextAndHighlight()
    {
        auto owned = modelOf({note(1, "", 0, ""), note(2, "", 0, "named")});
        NoteListModel &model = *owned;
        model.setSelected(0);
        QCOMPARE(model.index(0).data().toString(), QString("(无标题)"));
        QCOMPARE(model.index(1).data().toString(), QString("named"));
        QVERIFY(model.index(0).data(NoteListModel::SelectedRole).toBool());
        model.setSelected(5); // past the end highlights nothing
        // Row 0 was highlighted before, so this also proves that an out of range row clears the
        // old highlight instead of being ignored.
        QVERIFY(!model.index(0).data(NoteListModel::SelectedRole).toBool());
        QVERIFY(!model.index(1).data(NoteListModel::SelectedRole).toBool());
    }

    void cardHeights()
    {
        // Notes 1 and 2 have the same body, so their heights can differ only by position. Notes 3
        // and 4 share a picture, so they differ by the removed flag.
        auto owned = modelOf({note(1, "plain"), note(2, "plain"), note(3, "![](p.png)"), note(4, "![](p.png)", 1)});
        NoteListModel &model = *owned;
        PictureCache pictures;
        NoteCardDelegate delegate(pictures);
        QStyleOptionViewItem option;
        option.font = QApplication::font();
        const int first = delegate.sizeHint(option, model.index(0)).height();
        const int second = delegate.sizeHint(option, model.index(1)).height();
        const int withPicture = delegate.sizeHint(option, model.index(2)).height();
        const int trashed = delegate.sizeHint(option, model.index(3)).height();
        // The first card is shorter by one gap, which later cards carry in their height. The
        // picture card is therefore measured against the second card, not the first.
        QCOMPARE(second - first, NoteCardDelegate::kCardGap);
        QCOMPARE(withPicture - second, NoteCardDelegate::kPictureHeight);
        QCOMPARE(trashed, second);
    }

    void pictureBoxStaysWithinBounds_data()
    {
        QTest::addColumn<int>("surfaceWidth");
        QTest::addColumn<int>("expectedWidth");
        // The width follows the surface between two limits: 346 stays 346, 600 is cut to 360, and
        // 80 is raised to 115, which makes the box wider than its surface.
        QTest::newRow("narrow") << 80 << 115;
        QTest::newRow("column") << 346 << 346;
        QTest::newRow("wide") << 600 << 360;
    }
    void pictureBoxStaysWithinBounds()
    {
        QFETCH(int, surfaceWidth);
        QFETCH(int, expectedWidth);
        const QRect box = NoteCardDelegate::pictureRect(QRect(0, 0, surfaceWidth, 500));
        QCOMPARE(box.width(), expectedWidth);
        QCOMPARE(box.height(), NoteCardDelegate::kPictureHeight);
        // The comparison above would hold for whatever value the constant had; this one keeps the
        // constant itself between 154 and 206.
        QVERIFY(box.height() >= 154 && box.height() <= 206);
    }

    void searchedWordsAreMarked_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("marked"); // "title", "content", "both" or "none"
        QTest::newRow("in the title") << "apple pie" << "sweet" << "apple" << "title";
        QTest::newRow("in the content") << "pie" << "an apple a day" << "apple" << "content";
        QTest::newRow("Chinese in both") << "今天的日记" << "写日记真好" << "日记" << "both";
        // The match is on the fourth line while a card shows two, so it can be marked only if the
        // shown text starts further down.
        QTest::newRow("far down the body") << "pie" << "one\ntwo\nthree\nfour and an apple" << "apple" << "content";
        // Eighty times "word " puts 400 characters before the match within a single line, so
        // starting at the matching line is not enough to bring it into view.
        QTest::newRow("deep in a long paragraph") << "pie" << QString("word ").repeated(80) + "apple" << "apple"
                                                  << "content";
        // Matching is case sensitive: neither "Apple" nor "APPLE" contains "apple".
        QTest::newRow("case as the search matches") << "Apple pie" << "APPLE" << "apple" << "none";
        QTest::newRow("outside a search") << "apple pie" << "apple" << "" << "none";
        // The searched words occur in the placeholder but not in the note, so nothing may be
        // marked.
        QTest::newRow("untitled card keeps its placeholder plain") << "" << "x" << "无标题" << "none";
    }
    void searchedWordsAreMarked()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, words);
        QFETCH(QString, marked);
        auto owned = modelOf({note(1, content, 0, title)});
        NoteListModel &model = *owned;
        model.setHighlight(words);
        PictureCache pictures;
        NoteCardDelegate delegate(pictures);
        QStyleOptionViewItem option;
        option.font = QApplication::font();
        option.rect = QRect(QPoint(0, 0), QSize(352, delegate.sizeHint(option, model.index(0)).height()));
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0));
        }

        // The title line ends halfway through the gap of 10 below it.
        QFont titleFont = option.font;
        titleFont.setPixelSize(16);
        titleFont.setBold(true);
        const int split = NoteCardDelegate::kBorder + 1 + NoteCardDelegate::kPadding + QFontMetrics(titleFont).height() + 5;
        // One pixel of the mark colour is enough to set a flag, and its row decides which: above
        // the split it counts for the title, otherwise for the content.
        bool inTitle = false, inContent = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == NoteCardDelegate::kMarkGround)
                    (y < split ? inTitle : inContent) = true;
        // Both flags are compared in both directions, so a mark in the wrong band fails as surely
        // as a missing one.
        QCOMPARE(inTitle, marked == "title" || marked == "both");
        QCOMPARE(inContent, marked == "content" || marked == "both");
    }

    void excerptStartsAtTheFirstMatch_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no search") << "a\nb\nc apple" << "" << "a\nb\nc apple";
        QTest::newRow("on the first line") << "an apple\nb" << "apple" << "an apple\nb";
        // The two lines before the match are dropped and replaced by an ellipsis, while the line
        // after it stays. A match on the first line cuts nothing and so gets no ellipsis.
        QTest::newRow("on a later line") << "a\nb\nc apple\nd" << "apple" << "…c apple\nd";
        QTest::newRow("not found") << "a\nb" << "apple" << "a\nb";
    }
    void excerptStartsAtTheFirstMatch()
    {
        QFETCH(QString, content);
        QFETCH(QString, words);
        QFETCH(QString, shown);
        QCOMPARE(NoteCardDelegate::excerpt(content, words), shown);
    }

    void contentShowsAtMostTwoLines_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        // Empty content gives an empty list, not one blank line.
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("short") << "# heading" << 1 << false;
        QTest::newRow("two short lines") << "a\nb" << 2 << false;
        // The third line is dropped, and the ellipsis on the second tells the reader that text is
        // missing.
        QTest::newRow("three short lines") << "a\nb\nc" << 2 << true;
        QTest::newRow("long text") << QString("word ").repeated(400) << 2 << true;
    }
    void contentShowsAtMostTwoLines()
    {
        QFETCH(QString, content);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        QFont font = QApplication::font();
        font.setPixelSize(14);
        const QStringList shown = NoteCardDelegate::contentLines(content, font, 300);
        QCOMPARE(shown.size(), lines);
        // The empty check must come first, because last() may not be called on an empty list.
        QCOMPARE(!shown.isEmpty() && shown.last().endsWith(QStringLiteral("…")), ellipsis);
        // The limit holds for the finished lines, so the added ellipsis has to fit into the 300
        // pixels as well.
        for (const QString &line : shown)
            QVERIFY(QFontMetrics(font).horizontalAdvance(line) <= 300);
    }
};

// The macro supplies main() with a QApplication, which the fonts and the painting need.
QTEST_MAIN(TestNoteListCard)
#include "test_note_list_card.moc"
