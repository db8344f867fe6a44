#include "support/layout_check.h"

#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QWidget>

namespace {
QString describe(const QWidget *w)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    return QStringLiteral("%1 '%2' '%3'").arg(QLatin1String(w->metaObject()->className()), w->objectName(), text);
}

bool insideScrollMachinery(const QWidget *w)
{
    // The viewport and the bars of a scroll area are sized by it, not by their hints.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area != nullptr;
}
} // namespace

QStringList squeezedWidgets(QWidget *root)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow() || qobject_cast<QAbstractScrollArea *>(w) || insideScrollMachinery(w))
            continue;
        const QSize hint = w->sizeHint();
        const QSize minimum = w->minimumSizeHint();
        int needHeight = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : hint.height();
        int needWidth = minimum.isValid() ? minimum.width() : hint.width();
        // Asked-for sizes beyond what the widget may take are not asked for.
        needHeight = qMin(needHeight, w->maximumHeight());
        needWidth = qMin(needWidth, w->maximumWidth());
        if (needHeight > 0 && w->height() < needHeight)
            out << QStringLiteral("%1: height %2 < %3").arg(describe(w)).arg(w->height()).arg(needHeight);
        if (needWidth > 0 && w->width() < needWidth)
            out << QStringLiteral("%1: width %2 < %3").arg(describe(w)).arg(w->width()).arg(needWidth);
    }
    return out;
}

void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w->window()->grab().save(dir + QLatin1Char('/') + name);
}
