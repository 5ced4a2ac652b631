/*
 * Gives the application a Fusion-based style with the theme's tooltip settings and a palette built
 * from the system colour table. ApplyTheme needs a QApplication to exist; it records the theme,
 * then installs the style and after it the palette. The installed style works from its own copy of
 * the theme, while GetTheme answers from the global one.
 */
#include "platform/ui/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

#include "platform/ui/colour.h"

namespace ui {

namespace {

Theme g_theme;

// Fusion, with the tooltip's delay, margin and width taken from the theme.
class ThemeStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style it wraps, and hints and metrics not overridden
    // here fall through to it.
    explicit ThemeStyle(const Theme& theme)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), theme_(theme) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return theme_.tooltip_delay_ms;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ToolTipLabelFrameWidth) return theme_.tooltip_margin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Qt's tooltip is a label that wraps rich text to its maximum width.
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (theme_.tooltip_max_width > 0 && widget->inherits("QTipLabel")) {
            widget->setMaximumWidth(theme_.tooltip_max_width);
        }
    }
    using QProxyStyle::polish;

private:
    Theme theme_;
};

// Builds the palette in two passes: the table sets a role for every colour group at once, then the
// disabled group is changed for a few roles. The order matters, since a table pass run last would
// overwrite the disabled colours.
QPalette FixedPalette() {
    QPalette palette;
    const struct {
        QPalette::ColorRole role;
        int32_t colour;
    } roles[] = {
        {QPalette::Window, COLOR_BTNFACE},          {QPalette::WindowText, COLOR_WINDOWTEXT},
        {QPalette::Base, COLOR_WINDOW},             {QPalette::AlternateBase, COLOR_BTNFACE},
        {QPalette::Text, COLOR_WINDOWTEXT},         {QPalette::Button, COLOR_BTNFACE},
        {QPalette::ButtonText, COLOR_BTNTEXT},      {QPalette::Highlight, COLOR_HIGHLIGHT},
        {QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT}, {QPalette::ToolTipBase, COLOR_INFOBK},
        {QPalette::ToolTipText, COLOR_INFOTEXT},    {QPalette::Light, COLOR_BTNHIGHLIGHT},
        {QPalette::Midlight, COLOR_3DLIGHT},        {QPalette::Mid, COLOR_BTNSHADOW},
        {QPalette::Dark, COLOR_3DDKSHADOW},         {QPalette::Shadow, COLOR_3DDKSHADOW},
        {QPalette::Link, COLOR_HOTLIGHT},           {QPalette::PlaceholderText, COLOR_GRAYTEXT},
    };
    for (const auto& entry : roles) {
        palette.setColor(QPalette::All, entry.role, ToQColor(GetSysColor(entry.colour)));
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, ToQColor(GetSysColor(COLOR_GRAYTEXT)));
    }
    // A disabled field shows the face colour, as it does on Windows, so that
    // it does not look editable.
    palette.setColor(QPalette::Disabled, QPalette::Base, ToQColor(GetSysColor(COLOR_BTNFACE)));
    return palette;
}

}  // namespace

bool ApplyTheme(const Theme& theme) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Leaves before g_theme is touched, so a failed call keeps what GetTheme reported until then.
    if (application == nullptr) return false;
    g_theme = theme;
    // The application takes the style and deletes the one it replaces.
    QApplication::setStyle(new ThemeStyle(theme));
    QApplication::setPalette(FixedPalette());
    return true;
}

Theme GetTheme() { return g_theme; }

// Empty without an application, which is checked first because asking for the style needs one.
std::string GetStyleName() {
    if (QCoreApplication::instance() == nullptr || QApplication::style() == nullptr) return "";
    const QStyle* style = QApplication::style();
    // The installed style is a proxy, so the name is read from the style it wraps; a style that is
    // no proxy is named directly.
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style->name().toStdString();
}

}  // namespace ui
