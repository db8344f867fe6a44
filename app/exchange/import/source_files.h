#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>

// Reading another diary's files: every failure is an AppError that names the file (relative to
// the imported folder) and what is wrong with it.
class SourceFiles {
    Q_DECLARE_TR_FUNCTIONS(SourceFiles)

public:
    // `root` is the unpacked source; names in errors are relative to it.
    explicit SourceFiles(QString root) : m_root(std::move(root)) {}

    const QString &root() const { return m_root; }
    QString relative(const QString &path) const;

    [[noreturn]] void fail(const QString &path, const QString &what) const;

    // The file as UTF-8 text (a BOM dropped); refused when it is not UTF-8 or over kMaxFileBytes.
    QString text(const QString &path) const;
    nlohmann::json json(const QString &path) const;

    // A field of a JSON object: absent or null gives the fallback, another kind than asked fails
    // naming `where` (e.g. "entries[3].text").
    QString string(const QString &path, const nlohmann::json &object, const char *key, const QString &where) const;
    bool boolean(const QString &path, const nlohmann::json &object, const char *key, const QString &where) const;
    std::optional<double> number(const QString &path, const nlohmann::json &object, const char *key,
                                 const QString &where) const;
    // An array of strings (or of objects, whose `objectKey` string is taken).
    QStringList strings(const QString &path, const nlohmann::json &object, const char *key, const QString &where,
                        const char *objectKey = nullptr) const;
    const nlohmann::json *array(const QString &path, const nlohmann::json &object, const char *key,
                                const QString &where) const;
    const nlohmann::json *object(const QString &path, const nlohmann::json &object, const char *key,
                                 const QString &where) const;

    // A file inside root named by a link or a list entry: nothing when the name climbs out of root,
    // is absolute or names no file.
    QString inside(const QString &folder, const QString &name) const;

    static constexpr qint64 kMaxFileBytes = 512LL << 20;

private:
    QString m_root;
};

// Stops a reader between entries when the user cancelled; reports entries done.
struct ReadControl {
    std::function<void()> checkCancel = [] {};
    std::function<void(qint64 done, qint64 total)> progress = [](qint64, qint64) {};
};
