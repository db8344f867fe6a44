/*
 * Maps each colour role to a light and a dark value and hands out the one for the scheme in force.
 * color() searches kTable by role and css() by token, and the shared g_scheme picks the column. A
 * change of look goes through setScheme(): it stores the scheme, sets the application palette,
 * runs the functions registered with follow() and then asks for repaints. That order matters,
 * because those functions read g_scheme through color() and css(). textPairs() and contrast() do
 * not depend on the scheme in force.
 */
#include "gui/theme/theme_colors.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>
#include <array>
#include <cmath>

namespace {
// Colours are written 0xAARRGGBB, with the alpha in the top byte: the light Shadow's 0x28 is 40 of
// 255, about 16 % opacity.
struct Entry {
    Theme::Role role;
    const char *token;
    QRgb light;
    QRgb dark;
};

// Light values are the app's original look, except greys and fills that were below 4.5:1 for
// their text; dark values keep the same contrasts on near-black.
constexpr std::array kTable{
    Entry{Theme::Role::Window, "window", 0xFFFFFFFF, 0xFF1F1F23},
    Entry{Theme::Role::Page, "page", 0xFFF7F7F7, 0xFF18181B},
    Entry{Theme::Role::PageTint, "pageTint", 0xFFF6F6FA, 0xFF17171B},
    Entry{Theme::Role::Surface, "surface", 0xFFFFFFFF, 0xFF27272C},
    Entry{Theme::Role::SurfaceHover, "surfaceHover", 0xFFF3F4F6, 0xFF323238},
    Entry{Theme::Role::SurfaceSelected, "surfaceSelected", 0xFFEDE7FB, 0xFF3B2F63},
    Entry{Theme::Role::PrimarySoft, "primarySoft", 0xFFEDE7F6, 0xFF33294D},
    Entry{Theme::Role::PrimaryBorder, "primaryBorder", 0xFFB39DDB, 0xFF6F55A8},
    Entry{Theme::Role::Primary, "primary", 0xFF673AB7, 0xFF7E57C2},
    Entry{Theme::Role::PrimaryText, "primaryText", 0xFF673AB7, 0xFFC5B3F0},
    Entry{Theme::Role::Accent, "accent", 0xFF7948EA, 0xFF7948EA},
    Entry{Theme::Role::AccentDisabled, "accentDisabled", 0xFFB9A5F2, 0xFF4A3D73},
    Entry{Theme::Role::OnPrimary, "onPrimary", 0xFFFFFFFF, 0xFFFFFFFF},
    Entry{Theme::Role::Text, "text", 0xFF000000, 0xFFECECEE},
    Entry{Theme::Role::TextBody, "textBody", 0xFF333333, 0xFFDADADD},
    Entry{Theme::Role::TextSecondary, "textSecondary", 0xFF555555, 0xFFBDBDC2},
    Entry{Theme::Role::TextMuted, "textMuted", 0xFF5F6570, 0xFFA3A8B3},
    Entry{Theme::Role::TextHint, "textHint", 0xFF666666, 0xFF9A9AA0},
    Entry{Theme::Role::TextDisabled, "textDisabled", 0xFF9E9E9E, 0xFF6A6A70},
    Entry{Theme::Role::TextFaint, "textFaint", 0xFFD6D6D6, 0xFF4A4A50},
    Entry{Theme::Role::Divider, "divider", 0xFFE0E0E0, 0xFF3A3A40},
    Entry{Theme::Role::Border, "border", 0xFFC8CCD2, 0xFF55555C},
    Entry{Theme::Role::Error, "error", 0xFFC62828, 0xFFEF7A7A},
    Entry{Theme::Role::Warning, "warning", 0xFFBF360C, 0xFFFF9E6E},
    Entry{Theme::Role::Success, "success", 0xFF2E7D32, 0xFF2E7D32},
    Entry{Theme::Role::Shadow, "shadow", 0x28000000, 0x78000000},
    Entry{Theme::Role::Snack, "snack", 0xFF323232, 0xFFE0E0E0},
    Entry{Theme::Role::OnSnack, "onSnack", 0xFFFFFFFF, 0xFF1F1F23},
    Entry{Theme::Role::Icon, "icon", 0xFF000000, 0xFFE6E6E6},
    Entry{Theme::Role::ChartGrid, "chartGrid", 0x14000000, 0x24FFFFFF},
    Entry{Theme::Role::CodeBackground, "codeBackground", 0xFFF5F5F5, 0xFF2C2C32},
    Entry{Theme::Role::QuoteBar, "quoteBar", 0xFFD0D0D0, 0xFF55555C},
    Entry{Theme::Role::QuoteText, "quoteText", 0xFF555555, 0xFFBDBDC2},
    Entry{Theme::Role::TableBorder, "tableBorder", 0xFFD0D0D0, 0xFF55555C},
    Entry{Theme::Role::TableHeader, "tableHeader", 0xFFF5F5F5, 0xFF2C2C32},
    Entry{Theme::Role::CardWeekFrom, "cardWeekFrom", 0xFF7A52E0, 0xFF6A3FD6},
    Entry{Theme::Role::CardWeekTo, "cardWeekTo", 0xFF6A3FD6, 0xFF5A32B8},
    Entry{Theme::Role::CardMoodFrom, "cardMoodFrom", 0xFFC2185B, 0xFFAD1457},
    Entry{Theme::Role::CardMoodTo, "cardMoodTo", 0xFFD81B60, 0xFFC2185B},
    Entry{Theme::Role::CardWordsFrom, "cardWordsFrom", 0xFF0277BD, 0xFF01579B},
    Entry{Theme::Role::CardWordsTo, "cardWordsTo", 0xFF1565C0, 0xFF0D47A1},
    Entry{Theme::Role::IconMuted, "iconMuted", 0xFF70787F, 0xFFA3A8B3},
    Entry{Theme::Role::AccentText, "accentText", 0xFF7948EA, 0xFFC5B3F0},
    Entry{Theme::Role::SelectedRow, "selectedRow", 0xFFF8F6FE, 0xFF3B2F63},
    Entry{Theme::Role::MarkText, "markText", 0xFF6A3BD9, 0xFFE2D6FF},
    Entry{Theme::Role::MarkGround, "markGround", 0xFFE7DDFC, 0xFF4A3A7A},
    Entry{Theme::Role::SnackAction, "snackAction", 0xFFB28BFF, 0xFF5B2FC2},
    Entry{Theme::Role::LogoText, "logoText", 0xFF063272, 0xFFB4C8EE},
    Entry{Theme::Role::IconTone, "iconTone", 0xFF000000, 0xFF8E939C},
    // Shades of the app's purple, stronger for more text: darker on white, lighter on near-black.
    Entry{Theme::Role::HeatNone, "heatNone", 0xFFEBEBF0, 0xFF36363D},
    Entry{Theme::Role::Heat1, "heat1", 0xFFD7CCF3, 0xFF3F3568},
    Entry{Theme::Role::Heat2, "heat2", 0xFFAF98E6, 0xFF5A45A3},
    Entry{Theme::Role::Heat3, "heat3", 0xFF8560D6, 0xFF8164D8},
    Entry{Theme::Role::Heat4, "heat4", 0xFF5A2FB8, 0xFFB8A3F7},
};

// Searches by role, so the order of the rows need not follow the enum.
const Entry &entry(Theme::Role role)
{
    for (const Entry &e : kTable)
        if (e.role == role)
            return e;
    // A role without a row gets the first row's colours, those of Window, and no error: a new role
    // needs its own row.
    return kTable.front();
}

// The one state that color(), css() and dark() share; change it through setScheme(), or open pages
// keep their old colours.
Theme::Scheme g_scheme = Theme::Scheme::Light;

// Relative luminance as WCAG defines it: 0 for black, 1 for white. The alpha is ignored, so a
// translucent colour is measured as if it were opaque.
double luminance(const QColor &c)
{
    // Undoes the sRGB curve before the channels are weighted; a channel at 0.5 contributes only
    // about 0.214 of its weight.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Writes an opaque colour as "#rrggbb" and any other as rgba() with the alpha from 0 to 255, as Qt
// style sheets accept it: the light ChartGrid, 0x14000000, becomes "rgba(0, 0, 0, 20)".
QString cssColour(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

void Theme::applyPalette()
{
    // The palette needs a QApplication. Without one this does nothing, so colours and style sheets
    // can still be asked for in a program without widgets.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    using Theme::Role;
    // Starts from the current palette, so colour roles not set below keep their values.
    QPalette pal = QApplication::palette();
    const auto set = [&pal](QPalette::ColorRole r, Role role) { pal.setColor(r, Theme::color(role)); };
    set(QPalette::Window, Role::Window);
    set(QPalette::Base, Role::Surface);
    set(QPalette::AlternateBase, Role::SurfaceHover);
    set(QPalette::WindowText, Role::Text);
    set(QPalette::Text, Role::Text);
    set(QPalette::ButtonText, Role::Text);
    set(QPalette::Button, Role::Surface);
    set(QPalette::ToolTipBase, Role::Surface);
    set(QPalette::ToolTipText, Role::Text);
    set(QPalette::PlaceholderText, Role::TextDisabled);
    set(QPalette::Highlight, Role::Primary);
    set(QPalette::HighlightedText, Role::OnPrimary);
    set(QPalette::Link, Role::PrimaryText);
    set(QPalette::Mid, Role::Divider);
    // These must follow the calls above: setColor() without a group writes the disabled group too
    // and would overwrite them.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, Theme::color(Role::TextDisabled));
    pal.setColor(QPalette::Disabled, QPalette::Text, Theme::color(Role::TextDisabled));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, Theme::color(Role::TextDisabled));
    QApplication::setPalette(pal);
}

Theme::Scheme Theme::scheme() { return g_scheme; }

bool Theme::dark() { return g_scheme == Scheme::Dark; }

QColor Theme::color(Role role) { return color(role, g_scheme); }

QColor Theme::color(Role role, Scheme scheme)
{
    const Entry &e = entry(role);
    // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb ignores; Shadow
    // and ChartGrid would turn opaque with it.
    return QColor::fromRgba(scheme == Scheme::Dark ? e.dark : e.light);
}

QString Theme::tokenName(Role role) { return QString::fromLatin1(entry(role).token); }

// Copies the sheet from left to right, with last marking the end of what is already written. In
// "color: @text;" the token spans 7 to 12: "color: " is copied, then "#000000" in the light look,
// then the final ";".
QString Theme::css(const QString &sheet)
{
    // Compiled once and reused. The match takes the longest run of letters, so "@textMuted" is not
    // read as "@text" followed by "Muted".
    static const QRegularExpression token(QStringLiteral("@([a-z][A-Za-z]*)"));
    QString out;
    out.reserve(sheet.size());
    qsizetype last = 0;
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const auto found = std::find_if(kTable.begin(), kTable.end(),
                                        [&name](const Entry &e) { return name == QLatin1String(e.token); });
        // last stays where it is, so the unknown token is copied along with the next stretch of
        // plain text.
        if (found == kTable.end())
            continue;
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        out += cssColour(color(found->role));
        last = m.capturedEnd();
    }
    // Adds what follows the last replaced token, which is the whole sheet when nothing was
    // replaced.
    out += QStringView(sheet).mid(last);
    return out;
}

// The text role comes first and its background second. The pairs hold roles, not colours, so a
// caller can resolve them for either look with color(role, scheme).
QList<std::pair<Theme::Role, Theme::Role>> Theme::textPairs()
{
    using R = Role;
    return {
        {R::Text, R::Window},           {R::Text, R::Surface},          {R::Text, R::Page},
        {R::Text, R::SurfaceHover},     {R::Text, R::SurfaceSelected},  {R::TextBody, R::Surface},
        {R::TextBody, R::Page},         {R::TextBody, R::PageTint},     {R::TextSecondary, R::Surface},
        {R::TextSecondary, R::Page},    {R::TextMuted, R::Window},      {R::TextMuted, R::Surface},
        {R::TextMuted, R::Page},        {R::TextMuted, R::PageTint},    {R::TextMuted, R::SurfaceHover},
        {R::TextMuted, R::SurfaceSelected}, {R::TextHint, R::Surface},  {R::TextHint, R::Page},
        {R::TextHint, R::PageTint},     {R::PrimaryText, R::Surface},   {R::PrimaryText, R::Page},
        {R::PrimaryText, R::PrimarySoft}, {R::PrimaryText, R::Window},  {R::OnPrimary, R::Primary},
        {R::OnPrimary, R::Accent},      {R::OnPrimary, R::Success},     {R::Error, R::Surface},
        {R::Error, R::Page},            {R::Error, R::PageTint},        {R::Warning, R::Surface},
        {R::OnSnack, R::Snack},         {R::Text, R::CodeBackground},   {R::QuoteText, R::Window},
        {R::Text, R::TableHeader},      {R::PrimaryText, R::CodeBackground},
        {R::OnPrimary, R::CardWeekFrom}, {R::OnPrimary, R::CardWeekTo}, {R::OnPrimary, R::CardMoodFrom},
        {R::OnPrimary, R::CardMoodTo},  {R::OnPrimary, R::CardWordsFrom}, {R::OnPrimary, R::CardWordsTo},
        {R::AccentText, R::Window},     {R::AccentText, R::Surface},    {R::AccentText, R::SelectedRow},
        {R::MarkText, R::MarkGround},   {R::SnackAction, R::Snack},     {R::LogoText, R::Window},
    };
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black and white: (1 + 0.05) / (0 +
// 0.05). Taking the larger luminance as the numerator makes the order of the arguments irrelevant.
double Theme::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Theme::Notifier &Theme::Notifier::instance()
{
    // Built on first use, so follow() does not depend on the order in which static objects are
    // initialised.
    static Notifier notifier;
    return notifier;
}

void Theme::setScheme(Scheme scheme)
{
    // Setting the scheme in force does nothing. As g_scheme starts as Light, a first
    // setScheme(Light) leaves the palette alone, and a light start needs its own call of
    // applyPalette().
    if (scheme == g_scheme)
        return;
    g_scheme = scheme;
    applyPalette();
    // Runs the followers directly, by now with the new scheme and palette in place.
    emit Notifier::instance().changed();
    // Reaches widgets that ask for colours while painting and follow nothing; update() only
    // schedules the repaint.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        for (QWidget *w : QApplication::allWidgets())
            w->update();
}

// Connects with context as the receiver, so the connection ends when context is destroyed;
// whatever apply captures must live as long. Each call adds a connection, so following twice with
// the same context runs both functions.
void Theme::follow(QObject *context, std::function<void()> apply)
{
    // Called before the connection is made, because std::move() below hands the function over and
    // apply must not be used afterwards.
    apply();
    QObject::connect(&Notifier::instance(), &Notifier::changed, context, std::move(apply));
}
