#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

// The colours of the two looks. Pages never name a colour: they ask for a role, in code with
// color() and in style sheets with "@role" tokens (css()), and re-apply through follow() so a
// change of look reaches them while they are open.
namespace Theme {
enum class Scheme { Light, Dark };

enum class Role {
    Window,          // the window, the navigation panel, the editor
    Page,            // grey page backgrounds behind cards
    PageTint,        // the statistics page
    Surface,         // cards, dialogs, list rows
    SurfaceHover,    // a row or button under the pointer
    SurfaceSelected, // the navigation item shown
    PrimarySoft,     // light purple fills: progress tracks, today, secondary buttons
    PrimaryBorder,   // purple outlines
    Primary,         // purple fills that carry OnPrimary text
    PrimaryText,     // purple text and links on surfaces
    Accent,          // the filled buttons
    AccentDisabled,  // a filled button that cannot be pressed
    OnPrimary,       // text on Primary and Accent
    Text,            // titles and note text
    TextBody,        // body text of cards and pages
    TextSecondary,   // captions
    TextMuted,       // grey labels
    TextHint,        // status lines, notes under fields
    TextDisabled,    // disabled controls and placeholders only
    TextFaint,       // days outside the month
    Divider,
    Border,          // field outlines
    Error,
    Warning,
    Success,         // the corner ribbon, with OnPrimary text
    Shadow,
    Snack,           // the message bar
    OnSnack,
    Icon,            // monochrome icons are tinted with it
    ChartGrid,
    CodeBackground,  // Markdown code blocks and inline code
    QuoteBar,        // Markdown block quotes
    QuoteText,
    TableBorder,     // Markdown tables
    TableHeader,
    CardWeekFrom,    // the statistics cards' gradients, with OnPrimary text
    CardWeekTo,
    CardMoodFrom,
    CardMoodTo,
    CardWordsFrom,
    CardWordsTo,
    IconMuted,       // grey line icons (navigation, titles, pickers)
    AccentText,      // accent-coloured text: the navigation item shown, the search field
    SelectedRow,     // the navigation row shown
    MarkText,        // searched words on a note card
    MarkGround,
    SnackAction,     // the message bar's action
    LogoText,        // the app's name beside the logo
    IconTone,        // mood and weather faces drawn in tones (features dark, faces pale)
    HeatNone,        // the writing heatmap's five shades on a surface: a day without text …
    Heat1,
    Heat2,
    Heat3,
    Heat4,           // … the most written
};

Scheme scheme();
bool dark();
QColor color(Role role);
QColor color(Role role, Scheme scheme);
// The role's name in style sheets, e.g. "textMuted" for Role::TextMuted.
QString tokenName(Role role);
// Replaces each "@role" token by the colour in force; an unknown token is left as it is.
QString css(const QString &sheet);
// The text/background pairs shown in the app: each must stay readable in both looks.
QList<std::pair<Role, Role>> textPairs();
double contrast(const QColor &a, const QColor &b);

// Sets the application palette from the look in force (start-up; setScheme does it itself).
void applyPalette();
// Switches the look: the application palette, every follow() and a repaint of every widget.
void setScheme(Scheme scheme);
// Runs apply now and again after each change of look, for as long as context lives.
void follow(QObject *context, std::function<void()> apply);

// Emits changed() after each change of look.
class Notifier : public QObject {
    Q_OBJECT
public:
    static Notifier &instance();
signals:
    void changed();
};
} // namespace Theme
