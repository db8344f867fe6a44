// data.json of a backup, as a restore reads it before touching the diary.
#include "cloud/restore_plan.h"
#include "utils/app_error.h"

#include <QSet>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const RestorePlan plan = RestorePlan::parse(bytes);
        // A plan that was accepted never holds two notes with one id.
        if (plan.notes) {
            QSet<qint64> ids;
            for (const Note &note : *plan.notes)
                ids.insert(note.id);
            if (ids.size() != plan.notes->size())
                std::abort();
        }
    } catch (const AppError &) {
        // refused with a reason: the expected answer to a bad file
    }
    return 0;
}
