/*
 * Builds the button row and turns each press into an edit of the body text through the controller.
 * Wrapping, tables and links read the selection, build a replacement string and give the new
 * cursor position in the same replace call; they do nothing when the controller reports no
 * selection. Pictures take another path: from the dialog, pasted image data or pasted files they
 * reach addPicture, which copies a local file first and then appends the Markdown at the end of
 * the body.
 */
#include "widget/common/editor/markdown_tool_bar.h"

#include "app_proxy/app_path.h"
#include "gui/shortcuts.h"
#include "gui/theme/theme_colors.h"
#include "gui/snake_util.h"
#include "platform/clock.h"
#include "utils/log.h"
#include "widget/category/category_dialog_util.h"
#include "widget/common/editor/markdown_content_controller.h"
#include "widget/common/editor/toolbar_icons.h"

#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>
#include <QToolButton>

QString MarkdownToolBar::tableTemplate()
{
    return tr("| 左对齐 | 右对齐 | 居中对齐 |\n| :-----| ----: | :----: |\n| 单元格 | 单元格 | 单元格 |\n| 单元格 | 单元格 | 单元格 |");
}

namespace {
constexpr int kIconSize = 18;

// setText() alone would replace the button's shortcut with the text's mnemonic (none).
void setLabel(QToolButton *button, const QString &text)
{
    const QKeySequence keys = button->shortcut();
    button->setText(text);
    button->setShortcut(keys);
}
} // namespace

MarkdownToolBar::MarkdownToolBar(MarkdownContentController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setFixedHeight(kHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QToolButton *bold = addButton(QStringLiteral("bold"), tr("加粗"), Shortcuts::bold(),
                                  [this] { addWrap(QStringLiteral("**")); });
    // Comes after addButton, which sets the shortcut that setLabel has to carry over.
    setLabel(bold, QStringLiteral("B"));
    QFont boldFont = bold->font();
    boldFont.setBold(true);
    boldFont.setPixelSize(16);
    bold->setFont(boldFont);

    QToolButton *strike = addButton(QStringLiteral("strike"), tr("删除线"), Shortcuts::strikethrough(),
                                    [this] { addWrap(QStringLiteral("~~")); });
    setLabel(strike, QStringLiteral("T"));
    QFont strikeFont = boldFont;
    strikeFont.setStrikeOut(true);
    strike->setFont(strikeFont);

    QToolButton *picture = addButton(QStringLiteral("picture"), tr("插入图片"), Shortcuts::picture(), [this] {
        buildSelectPictureDialog();
    });
    // With an empty end the cursor lands after the selected words: "milk" at 0 to 4 becomes a new
    // line "- [ ] milk", with the cursor at 0 + 7 + 4 = 11.
    QToolButton *task = addButton(QStringLiteral("task"), tr("待办事项"), Shortcuts::openTask(), [this] {
        addWrapWithStartEnd(QStringLiteral("\n- [ ] "), QString());
    });
    QToolButton *taskDone = addButton(QStringLiteral("taskDone"), tr("已完成事项"), Shortcuts::doneTask(), [this] {
        addWrapWithStartEnd(QStringLiteral("\n- [x] "), QString());
    });
    QToolButton *link = addButton(QStringLiteral("link"), tr("链接"), Shortcuts::link(), [this] { addLink(); });
    QToolButton *table = addButton(QStringLiteral("table"), tr("表格"), Shortcuts::table(), [this] { addTable(); });
    // The icons are drawn in theme colours, so they are made here from the current ones; B and T
    // are plain text and need none. The buttons are captured by value because these local pointers
    // end with the constructor.
    Theme::follow(this, [=] {
        const QColor ink = Theme::color(Theme::Role::Icon);
        picture->setIcon(ToolbarIcons::picture(ink));
        task->setIcon(ToolbarIcons::checkBoxEmpty(ink));
        taskDone->setIcon(ToolbarIcons::checkBoxTicked(ink, Theme::color(Theme::Role::Window)));
        link->setIcon(ToolbarIcons::link(ink));
        table->setIcon(ToolbarIcons::asset(QStringLiteral("assets/images/ic_sheet.svg"), ink));
    });
}

QToolButton *MarkdownToolBar::addButton(const QString &name, const QString &tip, const QKeySequence &keys,
                                        std::function<void()> action)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name + QStringLiteral("Button"));
    // A hidden or disabled toolbar (preview, read-only note) leaves its keys alone.
    button->setShortcut(keys);
    button->setToolTip(Shortcuts::withKey(tip, keys));
    button->setAutoRaise(true);
    // Keeps the body's focus and selection when a button is pressed.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, std::move(action));
    layout()->addWidget(button);
    return button;
}

// For bold over "word" at 2 to 6 the piece is "**word**" and the cursor goes to 2 + 2 + 4 = 8,
// before the closing marker. An empty selection gives "****" with the cursor in the middle, ready
// for typing.
void MarkdownToolBar::addWrapWithStartEnd(const QString &start, const QString &end)
{
    const auto selection = m_controller->selection();
    if (!selection)
        return;
    const auto [s, e] = *selection;
    const QString piece = start + m_controller->text().mid(s, e - s) + end;
    qCDebug(lcEditor).noquote() << QStringLiteral("start = %1  end = %2  content = %3 characters").arg(s).arg(e).arg(piece.size());
    m_controller->replace(s, e, piece, s + int(start.size()) + (e - s));
}

// Looks only at the text before `at`: after "abc" two breaks are needed, after "abc\n" one, and
// none at the very start or after a blank line.
QString MarkdownToolBar::blockBreakBefore(const QString &text, int at)
{
    // Markdown starts a table or a picture paragraph only after a blank line.
    const QString before = text.left(at);
    if (before.isEmpty() || before.endsWith(QLatin1String("\n\n")))
        return {};
    return before.endsWith(QLatin1Char('\n')) ? QStringLiteral("\n") : QStringLiteral("\n\n");
}

void MarkdownToolBar::addTable()
{
    const auto selection = m_controller->selection();
    if (!selection)
        return;
    addWrapWithStartEnd(blockBreakBefore(m_controller->text(), selection->first) + tableTemplate(), QString());
}

void MarkdownToolBar::addLink()
{
    const auto selection = m_controller->selection();
    if (!selection)
        return;
    const auto [s, e] = *selection;
    // The selected words become the link's visible text; the cursor waits for the address.
    const QString label = s == e ? tr("链接") : m_controller->text().mid(s, e - s);
    const QString piece = QLatin1Char('[') + label + QStringLiteral("]()");
    // One back from the end is between the round brackets: "site" at 2 gives the 8 characters
    // "[site]()" and the cursor 2 + 8 - 1 = 9.
    m_controller->replace(s, e, piece, s + int(piece.size()) - 1);
}

QString MarkdownToolBar::linkTarget(const QString &target)
{
    // Spaces and brackets would end a plain link target early: the <…> form keeps it whole.
    static const QString kBreakers = QStringLiteral(" \t()[]<>");
    if (std::none_of(target.cbegin(), target.cend(), [](QChar c) { return kBreakers.contains(c); }))
        return target;
    QString inner = target;
    // Inside the angle form these two would still break the target, so they are percent-encoded:
    // "a <b>.png" becomes "<a %3Cb%3E.png>".
    inner.replace(QLatin1Char('<'), QStringLiteral("%3C")).replace(QLatin1Char('>'), QStringLiteral("%3E"));
    return QLatin1Char('<') + inner + QLatin1Char('>');
}

QDialog *MarkdownToolBar::buildSelectPictureDialog()
{
    QDialog *dialog =
        CategoryDialogUtil::selectPictureDialog(this, [this](const QString &text) { return addPicture(text); });
    dialog->open();
    return dialog;
}

bool MarkdownToolBar::addPastedImage(const QImage &image)
{
    QString path;
    try {
        const QString folder = AppAssetPath::getImage();
        const QString stamp = QDateTime::fromMSecsSinceEpoch(nowMs()).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        path = folder + QStringLiteral("paste-%1.png").arg(stamp);
        // The stamp goes down to milliseconds; if that name is taken, -2, -3 and so on are tried
        // until one is free, so an earlier picture keeps its file.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = folder + QStringLiteral("paste-%1-%2.png").arg(stamp).arg(n);
        // All or nothing: a failed write leaves no half picture behind.
        QSaveFile file(path);
        // Checked left to right: commit() runs only after the whole picture was encoded, and it is
        // what puts the file under its real name. Throwing joins these failures with those of the
        // folder lookup in one handler.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            throw std::runtime_error(file.errorString().toStdString());
    } catch (const std::exception &e) {
        qCWarning(lcEditor) << "pasted picture not saved:" << e.what();
        SnakeUtil::show(this, tr("图片保存失败"));
        return false;
    }
    if (addPicture(path))
        return true;
    SnakeUtil::show(this, tr("图片保存失败"));
    return false;
}

void MarkdownToolBar::addPastedFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        if (!addPicture(path))
            SnakeUtil::show(this, tr("图片复制失败: %1").arg(QFileInfo(path).fileName()));
}

bool MarkdownToolBar::addPicture(const QString &text)
{
    QString piece;
    if (text.startsWith(QLatin1String("http"))) {
        piece = QStringLiteral("\n ![](") + linkTarget(text) + QLatin1Char(')');
    } else {
        const QString base = QFileInfo(text).fileName();
        qCDebug(lcEditor).noquote() << QStringLiteral("copy ") + text + QStringLiteral(" to ") + AppPath::getAssetsDir() +
                QStringLiteral("image/") + base;
        // The copy comes before the body is touched, so a failed copy leaves no link to a missing
        // picture.
        if (!CategoryDialogUtil::copyToPictureFolder(text))
            return false;
        // The note keeps the assets scheme and the file name in place of the absolute path, so the
        // text does not depend on where the assets folder is.
        piece = QStringLiteral("\n ![](") + linkTarget(AppPath::kAssetsScheme + QStringLiteral("image/") + base) +
                QLatin1Char(')');
    }
    // A picture always goes to the end of the body, wherever the cursor is, as a paragraph of
    // its own (never a row of a table just before it). The cursor follows it, so typing and the
    // other buttons go on from there.
    const QString body = m_controller->text();
    // The piece starts with one break of its own, so one more is needed only when the last line is
    // unfinished: "abc" gets two, "abc\n" one.
    const QString lead = body.isEmpty() || body.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n");
    m_controller->appendWithCursor(lead + piece);
    return true;
}
