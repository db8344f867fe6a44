/*
 * Starts the app, stores English as its language, starts it again and then visits one page per
 * data row. On each page it collects the texts of the visible widgets in the whole window and
 * fails with a list of those that contain Chinese. The running app and the two lists of allowed
 * texts are shared by all rows: the first row that finds no home page sets them up.
 */
#include "app_main.h"
#include "dao/deva_diru.h"
#include "gui/language.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "widget/home_page.h"
#include "widget/setting/setting_wrap_widget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>

using Page = HomePage::Page;

// With English chosen, no Chinese is left in what the pages show: labels, buttons, tool tips and
// placeholders. What the diary holds (note text, titles, category names) is the user's and stays.
class TestEnglishUi : public QObject {
    Q_OBJECT
    AppWindow app;
    // Matched as a part of a shown text, while the entries of the next list must equal the whole
    // text.
    QStringList stored; // the diary's own texts on screen
    QStringList named;  // texts that are Chinese on purpose

    static bool hasCjk(const QString &text)
    {
        // Covers CJK punctuation, the ideographs from U+3400 to U+9FFF and the full-width forms,
        // so a lone full-width comma (U+FF0C) is caught too.
        static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        return cjk.match(text).hasMatch();
    }

    static QString plain(const QString &text)
    {
        // Strips markup first, so only what is displayed is judged and not tag attributes.
        return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    }

    // Every text a person can read on `page`, with the widget that shows it.
    static QList<std::pair<QString, QString>> shownTexts(QWidget *page)
    {
        QList<std::pair<QString, QString>> texts;
        QList<QWidget *> widgets = page->findChildren<QWidget *>();
        // findChildren() returns descendants only, so the page itself is added.
        widgets.prepend(page);
        for (QWidget *w : widgets) {
            // Skips widgets hidden by themselves or by a parent below the window; whether the
            // window itself is on screen does not matter.
            if (!w->isVisibleTo(page->window()))
                continue;
            const QString who = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
            auto add = [&](const QString &t) {
                if (!t.isEmpty())
                    texts.append({plain(t), who});
            };
            add(w->toolTip());
            add(w->accessibleName());
            if (auto *l = qobject_cast<QLabel *>(w))
                add(l->text());
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                add(b->text());
            if (auto *e = qobject_cast<QLineEdit *>(w))
                add(e->placeholderText());
            // Takes every entry and not just the selected one, since the others appear once the
            // list opens.
            if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i)
                    add(c->itemText(i));
        }
        return texts;
    }

    // One stored piece is enough to excuse the whole text around it.
    bool isStored(const QString &text) const
    {
        return std::any_of(stored.begin(), stored.end(), [&](const QString &s) { return text.contains(s); });
    }

private slots:
    // Sends failure messages to the test log as warnings.
    void initTestCase() { AppMain::setFailurePresenter([](QMainWindow &, const QString &text) { qWarning() << text; }); }
    void cleanupTestCase()
    {
        app.stop();
        // Puts back the system's language, as the test switched the installed one to English.
        Language::install(Language::Choice::System);
    }

    void pagesShowNoChinese_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<bool>("about");
        QTest::newRow("timeline") << Page::Timeline << false;
        QTest::newRow("categories") << Page::Category << false;
        QTest::newRow("statistics") << Page::Statistics << false;
        QTest::newRow("cloud") << Page::Cloud << false;
        QTest::newRow("trash") << Page::Trash << false;
        QTest::newRow("settings") << Page::Settings << false;
        // The same page as "settings", with a further step that opens its about part.
        QTest::newRow("about") << Page::Settings << true;
        QTest::newRow("feedback") << Page::Feedback << false;
    }
    void pagesShowNoChinese()
    {
        QFETCH(Page, page);
        QFETCH(bool, about);
        // Only done while no app is running, so later rows reuse the window. The first start is
        // needed before the language can be stored, and the second one picks it up, which the last
        // comparison confirms.
        if (!app.home()) {
            FakePlatform::install();
            QCOMPARE(app.start(), 0);
            DevaDiru::instance().putLanguage(QStringLiteral("en"));
            app.stop();
            QCOMPARE(app.start(), 0);
            QCOMPARE(Language::installed(), Language::Choice::English);
            // The welcome note and the default category were written in the first start's language;
            // the language chooser names Chinese in Chinese.
            stored = {QStringLiteral("欢迎"), QStringLiteral("默认")};
            named = {QStringLiteral("中文")};
        }
        app.home()->getItemFunctions(page);
        QWidget *shown = app.home()->contentPage();
        QVERIFY(shown);
        if (about) {
            auto *wrap = qobject_cast<SettingWrapWidget *>(shown);
            QVERIFY(wrap);
            wrap->setPageValue(0);
        }
        QTest::qWait(300); // pages fill from the store
        QStringList chinese;
        // Scans the whole window and not only the page, so texts around the page are checked in
        // each row as well.
        for (const auto &[text, who] : shownTexts(app.window()))
            if (hasCjk(text) && !isStored(text) && !named.contains(text))
                chinese << who + QStringLiteral(": ") + text;
        chinese.removeDuplicates();
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
        // Returns to the settings view, so the next row does not begin in the about part.
        if (about)
            qobject_cast<SettingWrapWidget *>(shown)->showSettings();
    }
};

QTEST_MAIN(TestEnglishUi)
#include "test_english_ui.moc"
