/*
 * Shows a note's place beside an icon and lets a click replace it. The answer of the dialog goes
 * into the shared note first, then to the database, and then to the label and the listeners. The
 * label holds its own copy of the text, so code that changes the location elsewhere has to call
 * refresh().
 */
#include "widget/common/editor_pickers/location_row.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/common/editor_pickers/markdown_dialog_util.h"
#include "widget/common/editor_pickers/picker_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int kIconSize = 15;
} // namespace

LocationRow::LocationRow(NotePtr note, QWidget *parent)
    : QWidget(parent), m_note(std::move(note)), m_text(new QLabel(this))
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(10);

    auto *icon = new QLabel(this);
    icon->setFixedSize(kIconSize, kIconSize);
    layout->addWidget(icon);
    layout->addSpacing(15);

    QFont font = m_text->font();
    font.setPixelSize(12);
    m_text->setFont(font);
    Theme::follow(this, [this, icon] {
        icon->setPixmap(IconTint::icon(QStringLiteral("assets/images/ic_location.svg"), QSize(kIconSize, kIconSize),
                                       Theme::color(Theme::Role::IconMuted))
                            .pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
        QPalette pal = m_text->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextHint));
        m_text->setPalette(pal);
    });
    // The place is free text; with the default format QLabel would render a place that looks like
    // HTML as rich text.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text, 1);
    refresh();
}

QString LocationRow::shownText() const { return m_text->text(); }

// An empty location is shown as the unset text, so shownText() then returns that text and not an
// empty string.
void LocationRow::refresh() { m_text->setText(m_note->location.isEmpty() ? unsetText() : m_note->location); }

void LocationRow::mouseReleaseEvent(QMouseEvent *event)
{
    // After a press Qt sends the release here even when the pointer has left the row, so letting
    // go outside cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openAddressDialog();
    QWidget::mouseReleaseEvent(event);
}

void LocationRow::openAddressDialog()
{
    whenReady(this, MarkdownDialogUtil::showAddressDialog(this, m_note->location),
              [this](const std::optional<QString> &place) {
                  // No value leaves the note as it is; an empty string is an answer and goes on to
                  // clear the place.
                  if (!place)
                      return;
                  m_note->location = *place;
                  // An exception thrown while starting the write is logged and goes no further:
                  // the note in memory already has the new place, so the label and the signal
                  // still follow.
                  try {
                      AppDB::instance().noteDao().update(*m_note); // not awaited
                  } catch (...) {
                      qCDebug(lcEditor).noquote() << QStringLiteral("update error = ") + errorText(std::current_exception());
                  }
                  refresh();
                  emit noteUpdated();
              });
}
