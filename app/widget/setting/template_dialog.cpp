/*
 * Edits eight templates through a single text box. m_stored holds the texts as read, m_texts the
 * edited copies, and m_shown the index of the one on screen. Typing updates m_texts[m_shown] and
 * the preview, and choosing a day loads that day's copy into the box. Nothing reaches the settings
 * until save(), which writes the entries where the two lists differ.
 */
#include "widget/setting/template_dialog.h"

#include "dao/deva_diru.h"
#include "dao/note_template.h"
#include "gui/theme/theme_colors.h"
#include "platform/clock.h"
#include "utils/log.h"
#include "widget/common/dialog_frame.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDays = 8; // the default and seven weekdays

QLabel *smallLabel(const QString &name, Theme::Role colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text, so that markup typed into a template appears literally in the preview.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    Theme::follow(label, [label, colour] {
        label->setStyleSheet(Theme::css(QStringLiteral("color: @%1;").arg(Theme::tokenName(colour))));
    });
    return label;
}
} // namespace

TemplateDialog::TemplateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("templateDialog"));
    const DialogFrame frame(this, tr("模板"));
    QVBoxLayout *content = frame.content();
    content->setSpacing(8);

    m_day = new QComboBox(this);
    m_day->setObjectName(QStringLiteral("templateDay"));
    m_day->addItem(tr("默认"));
    const QLocale locale;
    // QLocale numbers the days from 1 for Monday to 7 for Sunday, so a row in the selector is also
    // the index of its template.
    for (int day = 1; day <= 7; ++day)
        m_day->addItem(locale.dayName(day, QLocale::LongFormat));
    content->addWidget(m_day);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("templateText"));
    m_text->setMinimumSize(420, 200);
    content->addWidget(m_text);

    auto *help = smallLabel(QStringLiteral("templateHelp"), Theme::Role::TextHint, this);
    help->setText(tr("新日记以此开头。{date} 日期, {weekday} 星期, {time} 时间; 某一天留空时用默认模板。"));
    content->addWidget(help);
    m_preview = smallLabel(QStringLiteral("templatePreview"), Theme::Role::TextMuted, this);
    content->addWidget(m_preview);
    m_problem = smallLabel(QStringLiteral("templateProblem"), Theme::Role::Error, this);
    m_problem->hide();
    content->addWidget(m_problem);

    // An entry is appended even when reading fails, so list positions keep matching the days. Such
    // a template appears empty and is not written unless it is edited.
    for (int day = 0; day < kDays; ++day) {
        QString text;
        try {
            text = DevaDiru::instance().getNoteTemplate(day);
        } catch (const std::exception &e) {
            qCWarning(lcUi) << "note template unreadable:" << e.what();
        }
        m_stored << text;
    }
    m_texts = m_stored;
    m_text->setPlainText(m_texts.first());

    QPushButton *cancel = frame.addButton(tr("取消"));
    cancel->setObjectName(QStringLiteral("cancel"));
    QPushButton *ok = frame.addButton(tr("保存")); // not the default: Enter is a new line in the template
    ok->setObjectName(QStringLiteral("ok"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    // Connected after the first text is in place, so filling the editor above triggers no handler;
    // the preview is therefore started by hand below.
    connect(m_day, &QComboBox::currentIndexChanged, this, &TemplateDialog::showDay);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        m_texts[m_shown] = m_text->toPlainText();
        updatePreview();
    });
    updatePreview();
}

void TemplateDialog::showDay(int index)
{
    if (index < 0 || index >= kDays)
        return;
    // Must come before setPlainText(), whose textChanged handler writes into m_texts[m_shown]; the
    // other way round, the new day's text would overwrite the previous day's.
    m_shown = index;
    m_text->setPlainText(m_texts.at(index));
    m_text->setPlaceholderText(index == 0 ? QString() : tr("留空: 使用默认模板"));
    updatePreview();
}

void TemplateDialog::updatePreview()
{
    // The next such day (today for the default), as a new note would start then.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime);
    QDateTime when = now;
    // Days ahead to the wanted weekday: on a Thursday (4), Monday (1) gives (1 - 4 + 7) % 7 = 4.
    // Today's own weekday gives 0, hence today.
    if (m_shown > 0)
        when = now.addDays((m_shown - now.date().dayOfWeek() + 7) % 7);
    const QString text = m_texts.at(m_shown).isEmpty() && m_shown > 0 ? m_texts.first() : m_texts.at(m_shown);
    m_preview->setText(text.isEmpty() ? QString() : tr("预览: %1").arg(NoteTemplate::expand(text, when)));
    m_preview->setVisible(!text.isEmpty());
}

bool TemplateDialog::save()
{
    try {
        for (int day = 0; day < kDays; ++day) {
            if (m_texts.at(day) == m_stored.at(day))
                continue;
            DevaDiru::instance().putNoteTemplate(day, m_texts.at(day));
            // Recorded after each write, so when a later one fails, the next attempt skips those
            // already stored.
            m_stored[day] = m_texts.at(day);
        }
        return true;
    } catch (const std::exception &e) {
        m_problem->setText(tr("保存失败: %1").arg(QString::fromUtf8(e.what())));
        m_problem->show();
        return false;
    }
}
