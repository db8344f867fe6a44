/*
 * Switches the language of the running application by replacing its translators and the default
 * locale. install() first removes what an earlier call added, then decides between English and
 * Chinese and loads the catalogues for that case. Chinese pages need no catalogue of their own, as
 * the source texts are Chinese. The translators live in one list here because the application
 * object does not own them.
 */
#include "gui/language.h"

#include "utils/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {
Language::Choice g_installed = Language::Choice::System;

std::vector<std::unique_ptr<QTranslator>> &translators()
{
    static std::vector<std::unique_ptr<QTranslator>> list;
    return list;
}

void removeAll()
{
    // Taken out of the application first, since clear() deletes them.
    for (const auto &t : translators())
        QCoreApplication::removeTranslator(t.get());
    translators().clear();
}

bool add(std::unique_ptr<QTranslator> t)
{
    // A translator that is refused is deleted on return, as this function owns it.
    if (!QCoreApplication::installTranslator(t.get()))
        return false;
    translators().push_back(std::move(t));
    return true;
}
} // namespace

Language::Choice Language::fromCode(const QString &code)
{
    if (code == QLatin1String("zh"))
        return Choice::Chinese;
    if (code == QLatin1String("en"))
        return Choice::English;
    return Choice::System;
}

QString Language::code(Choice choice)
{
    switch (choice) {
    case Choice::Chinese:
        return QStringLiteral("zh");
    case Choice::English:
        return QStringLiteral("en");
    case Choice::System:
        break;
    }
    return QStringLiteral("system");
}

bool Language::english(Choice choice, const QLocale &system)
{
    // Only the language counts, not the region: en_GB shows English, while de_DE shows Chinese.
    if (choice == Choice::System)
        return system.language() == QLocale::English;
    return choice == Choice::English;
}

bool Language::install(Choice choice, const QLocale &system)
{
    removeAll();
    // Records the choice asked for, whether or not its catalogue loads below.
    g_installed = choice;
    const bool toEnglish = english(choice, system);
    // An English system keeps its own region, so en_GB formats dates its own way; other systems
    // get en_US.
    const QLocale shown = toEnglish ? (system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedStates))
                                    : QLocale(QLocale::Chinese, QLocale::China);
    // Qt's own dialogs and buttons (file chooser, message boxes): in the system's language while
    // following it (as before there was a choice), else in the one chosen.
    const QLocale qtLocale = choice == Choice::System ? system : shown;
    const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Following a de_DE system, Qt's dialogs are German beside Chinese pages. A catalogue that is
    // not there is passed over, and English needs none because Qt's own texts are English.
    for (const QString &name : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
        auto t = std::make_unique<QTranslator>();
        if (!toEnglish && t->load(qtLocale, name, QStringLiteral("_"), qtDir))
            add(std::move(t));
    }
    if (!toEnglish) {
        // Day and month names in the language of the pages: a C or other non-Chinese system locale
        // would put "Friday" beside "2026年12月18日".
        QLocale::setDefault(system.language() == QLocale::Chinese ? system : shown);
        qCDebug(lcApp).noquote() << QStringLiteral("language = zh");
        return true;
    }
    auto app = std::make_unique<QTranslator>();
    // On failure no translator is left, since removeAll() has run and the loop above adds none for
    // English; the Chinese source texts then show.
    if (!app->load(QStringLiteral(":/i18n/tavelle_en.qm")) || !add(std::move(app))) {
        qCWarning(lcApp).noquote() << QStringLiteral("english catalogue missing: staying in Chinese");
        return false;
    }
    // Month and day names, number formats.
    QLocale::setDefault(shown);
    qCDebug(lcApp).noquote() << QStringLiteral("language = en");
    return true;
}

Language::Choice Language::installed() { return g_installed; }
