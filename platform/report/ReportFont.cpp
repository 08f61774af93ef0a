#include "ReportFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace talqo::report {

namespace {

constexpr double MeasureDpi = 1200;

// The paint device fonts are measured on: its resolution is fixed, unlike the screen's.
const QPaintDevice &measureDevice()
{
    static const QImage image = [] {
        QImage result(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = int(MeasureDpi / 0.0254 + 0.5);
        result.setDotsPerMeterX(dotsPerMeter);
        result.setDotsPerMeterY(dotsPerMeter);
        return result;
    }();
    return image;
}

double toMm(double pixels)
{
    return pixels * 25.4 / MeasureDpi;
}

} // namespace

QFont ReportFont::toQFont(double size) const
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double ReportFont::textWidth(const QString &text) const
{
    installSubstitutions();
    const QFontMetricsF metrics(toQFont(), &measureDevice());
    return toMm(metrics.horizontalAdvance(text));
}

double ReportFont::lineHeight() const
{
    installSubstitutions();
    const QFontMetricsF metrics(toQFont(), &measureDevice());
    return toMm(metrics.height());
}

QStringList ReportFont::wrap(const QString &text, double width) const
{
    installSubstitutions();
    QStringList lines;
    const QFont font = toQFont();
    const double widthPx = width * MeasureDpi / 25.4;
    const QStringList paragraphs = QString(text)
                                           .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                           .split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, const_cast<QPaintDevice *>(&measureDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

void ReportFont::installSubstitutions()
{
    static const bool done = [] {
        if (!QFontDatabase::families().contains(QStringLiteral("Arial")))
            QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace talqo::report
