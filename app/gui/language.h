#pragma once

#include <QLocale>
#include <QString>

// The app's language: Chinese is the source, English comes from the catalogue built into the
// library. Chosen once at start (a change on the settings page shows after a restart).
namespace Language {
enum class Choice { System, Chinese, English };

// "system", "zh", "en"; an unknown code is System.
Choice fromCode(const QString &code);
QString code(Choice choice);
// Whether the choice shows English: System does for any English locale.
bool english(Choice choice, const QLocale &system = QLocale::system());
// Installs the catalogue for the choice (and Qt's own texts in the same language), or removes
// the one installed; also the default locale for dates and numbers while English is shown.
// False when the English catalogue could not be loaded (the app then stays in Chinese).
bool install(Choice choice, const QLocale &system = QLocale::system());
// The choice installed last (System before any).
Choice installed();
} // namespace Language
