/*
 * Builds a scrolling page of contact cards above a three-field message form, and posts that form
 * to the service. The cards come from the app configuration; the form's fields and button are kept
 * as members so that send can read and reset them. A click runs send, which stops early when no
 * service is configured. Otherwise it locks the button and posts the texts as JSON; the answer or
 * error unlocks the button, shows a message and emits sendFinished.
 */
#include "widget/feedback/feedback_widget.h"

#include "config/app_config.h"
#include "gui/snake_util.h"
#include "gui/theme/theme_colors.h"
#include "network/feedback/feedback_api.h"
#include "provider/user_provider.h"
#include "utils/future_util.h"
#include "widget/common/flow_layout.h"
#include "widget/about/page_parts.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

FeedbackWidget::FeedbackWidget(QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *column = page_parts::scrollingColumn(this);
    QWidget *content = column->parentWidget();
    column->addWidget(page_parts::title(tr("反馈与帮助"), content));
    column->addSpacing(50);
    column->addWidget(page_parts::title(tr("联系我们"), content));
    column->addSpacing(20);
    // The area is created with this page as parent; adding it to the column moves it under the
    // widget that the column lays out.
    column->addWidget(buildContactChannel());
    column->addSpacing(30);
    column->addWidget(page_parts::title(tr("发送反馈"), content));
    column->addSpacing(20);
    column->addWidget(buildSendFeedback());
    column->addStretch();
}

QWidget *FeedbackWidget::buildContactChannel()
{
    auto *area = new QWidget(this);
    auto *flow = new FlowLayout(area, 20, 20);
    // Cards keep the order of the configuration, and an empty contact list leaves a blank area
    // under the title.
    for (const ContactChannel &c : AppConfig::instance().contacts)
        flow->addWidget(buildContactItem(c.label, c.value, c.icon, area));
    return area;
}

QWidget *FeedbackWidget::buildContactItem(const QString &label, const QString &value, const QString &icon, QWidget *parent)
{
    QWidget *card = page_parts::card(parent);
    // Of the 187 pixels, the margins (16 and 10), the icon (26) and the gap (15) leave about 120
    // for the texts.
    card->setFixedSize(187, 70);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    Theme::follow(shadow, [shadow] { shadow->setColor(Theme::color(Theme::Role::Shadow)); });
    card->setGraphicsEffect(shadow);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 0, 10, 0);
    row->setSpacing(15);
    const QString path = QStringLiteral(":/") + icon;
    QWidget *picture;
    // The test is case-sensitive and looks only at the ending: a path ending in "SVG" is loaded as
    // a bitmap.
    if (icon.endsWith(QLatin1String("svg"))) {
        picture = new QSvgWidget(path, card);
    } else {
        auto *bitmap = new QLabel(card);
        // Fits the picture inside 26 by 26 without distortion: a 52 by 26 bitmap becomes 26 by 13.
        bitmap->setPixmap(QPixmap(path).scaled(26, 26, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture = bitmap;
    }
    picture->setObjectName(QStringLiteral("contactIcon"));
    picture->setFixedSize(26, 26);
    row->addWidget(picture);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(page_parts::greyLabel(label, card, 12));
    auto *v = new QLabel(value, card);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(v);
    row->addLayout(texts, 1);
    return card;
}

// `field` is a reference to the caller's pointer, so the new edit lands straight in m_contact,
// m_subject or m_content. The label's object name is what buildSendFeedback searches for when it
// evens out the widths.
QWidget *FeedbackWidget::buildSendItem(const QString &label, const QString &hint, QLineEdit *&field, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto *l = page_parts::greyLabel(label, w);
    l->setObjectName(QStringLiteral("sendItemLabel"));
    row->addWidget(l);
    field = new QLineEdit(w);
    field->setPlaceholderText(hint);
    QLineEdit *edit = field;
    Theme::follow(edit, [edit] {
        edit->setStyleSheet(Theme::css(QStringLiteral("QLineEdit { border: 1px solid @border; border-radius: 6px; padding: 6px 8px;"
                                                      " font-size: 12px; background: @surface; }")));
    });
    row->addWidget(field, 1);
    return w;
}

QWidget *FeedbackWidget::buildSendFeedback()
{
    QWidget *card = page_parts::card(this);
    // At the full 620 the margins leave rows of 560; a 64-pixel label and the 20-pixel gap then
    // leave 476 for the field.
    card->setMaximumWidth(620);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(25);
    column->addWidget(buildSendItem(tr("联系方式"), tr("QQ/微信/邮箱"), m_contact, card));
    column->addWidget(buildSendItem(tr("反馈主题"), tr("markdown/云同步/功能"), m_subject, card));
    column->addWidget(buildSendItem(tr("反馈内容"), tr("详细描述"), m_content, card));
    // The labels share one width, 64 or what the longest needs, so the fields line up.
    const QList<QLabel *> labels = card->findChildren<QLabel *>(QStringLiteral("sendItemLabel"));
    // Needs all three rows in the card already. If the widest label asks for 70, all become 70; if
    // none asks for more than 64, all become 64.
    int labelWidth = 64;
    for (const QLabel *l : labels)
        labelWidth = qMax(labelWidth, l->sizeHint().width());
    for (QLabel *l : labels)
        l->setFixedWidth(labelWidth);
    m_send = new QPushButton(tr("发送"), card);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setFixedHeight(36);
    Theme::follow(m_send, [send = m_send] {
        send->setStyleSheet(Theme::css(QStringLiteral("QPushButton { background: @accent; color: @onPrimary; border: none; border-radius: 5px; }"
                                                      "QPushButton:disabled { background: @accentDisabled; }")));
    });
    connect(m_send, &QPushButton::clicked, this, &FeedbackWidget::send);
    column->addWidget(m_send);
    return card;
}

void FeedbackWidget::send()
{
    // Leaves before the button is locked, so the typed text stays, and sendFinished is not emitted
    // on this path.
    if (!AppConfig::instance().hasService()) {
        SnakeUtil::show(this, AppConfig::noServiceMessage());
        return;
    }
    const std::optional<UserInfo> user = UserProvider::of(this)->getUserInfo();
    nlohmann::ordered_json body;
    body["title"] = m_subject->text().toStdString();
    body["description"] = m_content->text().toStdString();
    body["sender"] = m_contact->text().toStdString();
    // Signing in is not required: without a user the message goes out with the fixed id 1.
    body["userId"] = user ? user->userId : qint64(1);
    // One request at a time: the button waits for the answer.
    m_send->setEnabled(false);
    // An answer with any code, error codes included, comes to the first callback; the second
    // handles failures that yield only an error text. Both must enable the button again, or no
    // further message could be sent.
    whenReady(this, FeedbackApi::sendFeedback(body),
              [this](const NetWorkResp &r) {
                  m_send->setEnabled(true);
                  if (r.code == 200) {
                      // Only a code of 200 empties the form. The signal comes last, so its
                      // receivers find the fields cleared and the button enabled.
                      m_subject->clear();
                      m_content->clear();
                      m_contact->clear();
                      SnakeUtil::show(this, tr("反馈成功"));
                      emit sendFinished(true);
                  } else {
                      // The service's own words, when it sends any, say more than the HTTP reason.
                      const auto said = r.data.is_object() ? r.data.find("msg") : r.data.end();
                      // `said` is the end iterator both when data is no object and when it has no
                      // "msg", so one comparison guards the dereference. A "msg" that is not a
                      // string also falls back to r.msg.
                      const QString msg = said != r.data.end() && said->is_string()
                                              ? QString::fromStdString(said->get<std::string>())
                                              : r.msg;
                      SnakeUtil::show(this, tr("反馈失败,错误信息:%1").arg(msg));
                      emit sendFinished(false);
                  }
              },
              [this](const QString &error) {
                  m_send->setEnabled(true);
                  // The fields keep their text so the message can be sent again.
                  SnakeUtil::show(this, tr("反馈失败,错误信息:%1").arg(error));
                  emit sendFinished(false);
              });
}
