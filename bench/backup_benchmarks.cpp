// "backup/ours" beside "backup/zip_r_6_n" (zip -r -6 with the pictures stored, -n), "restore/ours"
// beside "restore/unzip_sqlite3", on the same diary and the same archive in the same run; the
// "encrypted" rows do the same with the diary's encryption on, against "ours"; "key/derive" is the
// passphrase's Argon2id, paid once per session. Each row makes the archive it needs and sets the
// encryption it runs under, so any order works (--benchmark_enable_random_interleaving). Only real
// time compares: the baselines run in child processes, whose CPU the process CPU time does not count.
#include "backup_benchmarks.h"

#include "bench_diary.h"
#include "raw_sqlite.h"

#include "app_proxy/app_archive.h"
#include "app_proxy/app_path.h"
#include "cloud/backup_service.h"
#include "crypto/diary_encryption.h"
#include "crypto/key_wrap.h"
#include "dao/app_db.h"
#include "model/json_field.h"
#include "utils/await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kNotes = 10000;
constexpr int kPictures = 400;
constexpr int kPictureBytes = 512 * 1024; // 400 × 512 KiB = 200 MiB

// Pictures are already compressed; noise stands for them.
void writePictures(const QString &folder)
{
    QDir().mkpath(folder);
    quint64 state = 0x9E3779B97F4A7C15ull;
    QByteArray bytes(kPictureBytes, Qt::Uninitialized);
    for (int p = 0; p < kPictures; ++p) {
        auto *words = reinterpret_cast<quint64 *>(bytes.data());
        for (int i = 0; i < kPictureBytes / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        QFile f(folder + QStringLiteral("/photo-%1.jpg").arg(p));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the bench pictures");
    }
}

struct Setup {
    QTemporaryDir out;
    QString archive;
    QString sealed;
};

const QString kPassphrase = QStringLiteral("bench passphrase 4711");

// One key wrapped once (the Argon2id is not part of any backup row), held in memory as after the
// session's first unlock, so no row asks for a passphrase or reads the keyring.
struct Encryption {
    KeyPtr key = SecretKey::random();
    KeyWrap wrap = KeyWrap::create(*key, kPassphrase, 0);
};

const Encryption &encryption()
{
    static const Encryption e;
    return e;
}

// The bench diary's encryption state: encryption.json written and the key held, or neither.
void useEncryption(bool on)
{
    if (on) {
        DiaryEncryption::saveEnabled(encryption().wrap);
        DiaryEncryption::remember(encryption().key);
    } else {
        DiaryEncryption::saveDisabled({});
        DiaryEncryption::forgetAll();
    }
}

Setup &setup()
{
    static std::unique_ptr<Setup> s;
    BenchDiary::instance().use(kNotes);
    if (!s) {
        s = std::make_unique<Setup>();
        writePictures(AppPath::getAssetsDir() + QStringLiteral("image"));
    }
    return *s;
}

// Sealed archives go to a folder of their own: an archive's name is its minute, so in one folder
// a sealed backup would replace the plain one the other rows read.
QString sealedFolder(Setup &s)
{
    const QString folder = s.out.filePath(QStringLiteral("sealed"));
    QDir().mkpath(folder);
    return folder;
}

// Our archive of the bench diary, made once for the rows that read it.
const QString &archive(Setup &s)
{
    if (s.archive.isEmpty()) {
        useEncryption(false);
        BackupService service;
        s.archive = awaitFuture(service.backupTo(s.out.path()));
    }
    return s.archive;
}

// The same, sealed; leaves encryption on.
const QString &sealedArchive(Setup &s)
{
    useEncryption(true);
    if (s.sealed.isEmpty()) {
        BackupService service;
        s.sealed = awaitFuture(service.backupTo(sealedFolder(s)));
    }
    return s.sealed;
}

void run(benchmark::State &state, const QString &program, const QStringList &args, const QString &dir = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        state.SkipWithError((program + QStringLiteral(" failed")).toUtf8().constData());
}

void backupOurs(benchmark::State &state)
{
    Setup &s = setup();
    useEncryption(false);
    for (auto _ : state) {
        BackupService service;
        s.archive = awaitFuture(service.backupTo(s.out.path()));
    }
}

void backupEncrypted(benchmark::State &state)
{
    Setup &s = setup();
    useEncryption(true);
    const QString folder = sealedFolder(s);
    for (auto _ : state) {
        BackupService service;
        s.sealed = awaitFuture(service.backupTo(folder));
    }
    useEncryption(false);
}

// The same content (data.json and the pictures, unpacked from our archive) packed by the stock
// tool, which also stores the pictures without deflating them again.
void backupZip(benchmark::State &state)
{
    Setup &s = setup();
    const QString staging = s.out.filePath(QStringLiteral("staging"));
    if (!QFileInfo::exists(staging))
        AppArchive::unzip(archive(s), staging);
    const QString zip = s.out.filePath(QStringLiteral("baseline.zip"));
    for (auto _ : state) {
        QFile::remove(zip);
        run(state, QStringLiteral("zip"),
            {QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-n"),
             QStringLiteral(".png:.jpg:.jpeg:.webp:.gif"), zip, QStringLiteral("backup")},
            staging);
    }
}

void restoreOurs(benchmark::State &state)
{
    Setup &s = setup();
    const QString file = archive(s);
    useEncryption(false);
    for (auto _ : state) {
        BackupService service;
        awaitFuture(service.restore(file));
    }
}

void restoreEncrypted(benchmark::State &state)
{
    Setup &s = setup();
    const QString file = sealedArchive(s);
    for (auto _ : state) {
        BackupService service;
        awaitFuture(service.restore(file));
    }
    useEncryption(false);
}

// The per-session cost: the passphrase turned into the wrapping key and the data key opened.
void keyDerive(benchmark::State &state)
{
    const Encryption &e = encryption();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.wrap.open(kPassphrase));
}

struct Row {
    Note note;
    std::string title, content, location, mood, moodLevel;
};

void restoreUnzipSqlite(benchmark::State &state)
{
    Setup &s = setup();
    std::vector<Row> rows;
    for (const Note &n : BenchDiary::instance().notes())
        if (n.isRemove == 0)
            rows.push_back({n, json_field::utf8(n.title), json_field::utf8(n.content), json_field::utf8(n.location),
                            json_field::utf8(n.mood), json_field::utf8(n.moodLevel)});
    const QString folder = s.out.filePath(QStringLiteral("baseline-unzip"));
    int round = 0;
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        run(state, QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), archive(s),
                                             QStringLiteral("-d"), folder});
        const std::string db = s.out.filePath(QStringLiteral("import-%1.db").arg(round++)).toStdString();
        RawSqlite raw(db);
        raw.exec(AppDB::kNoteSchema);
        raw.exec("BEGIN");
        raw.exec("DELETE FROM note");
        RawStatement insert(raw, "INSERT INTO note (id, title, content, categoryId, weather, weatherLevel, location, "
                                 "isRemove, time, mood, moodLevel, contentType) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const Row &r : rows) {
            insert.bind(1, r.note.id);
            insert.bind(2, r.title);
            insert.bind(3, r.content);
            insert.bind(4, r.note.categoryId);
            insert.bind(5, int64_t(r.note.weather));
            insert.bind(6, int64_t(r.note.weatherLevel));
            insert.bind(7, r.location);
            insert.bind(8, int64_t(r.note.isRemove));
            insert.bind(9, r.note.time);
            insert.bind(10, r.mood);
            insert.bind(11, r.moodLevel);
            insert.bind(12, int64_t(r.note.contentType));
            insert.run();
        }
        raw.exec("COMMIT");
    }
}

} // namespace

void registerBackupBenchmarks()
{
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> entries[] = {
        {"backup/ours", backupOurs},
        {"backup/zip_r_6_n", backupZip},
        {"backup/encrypted", backupEncrypted},
        {"restore/ours", restoreOurs},
        {"restore/unzip_sqlite3", restoreUnzipSqlite},
        {"restore/encrypted", restoreEncrypted},
        {"key/derive", keyDerive},
    };
    for (const auto &[name, fn] : entries) {
        auto *b = benchmark::RegisterBenchmark(name, fn)
                      ->Unit(benchmark::kMillisecond)
                      ->UseRealTime()
                      ->Iterations(1)
                      ->Repetitions(3)
                      ->DisplayAggregatesOnly(true);
        if (fn != keyDerive) // the derivation does not depend on the diary
            b->Arg(kNotes);
    }
}
