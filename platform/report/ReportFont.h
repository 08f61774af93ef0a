#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace talqo::report {

// The font of a report item, in points. "Arial" is drawn with Liberation Sans, which has the same
// metrics, wherever Arial itself is not installed.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    bool underline = false;

    static ReportFont arial(double pointSize, bool bold = false, bool italic = false)
    {
        return ReportFont {QStringLiteral("Arial"), pointSize, bold, italic, Qt::black};
    }

    // A QFont of this face at `pointSize` points (scaled by the caller where needed), unhinted so
    // that what was measured is what is drawn at any resolution.
    QFont toQFont(double pointSize) const;
    QFont toQFont() const { return toQFont(pointSize); }

    // Measures at a fixed high resolution, in millimetres, so that layout does not depend on the
    // screen. Need a QGuiApplication.
    double textWidth(const QString &text) const;
    double lineHeight() const;
    // The text broken at blanks (and at line breaks) into lines no wider than `width` mm; a word
    // wider than the line is broken where it must.
    QStringList wrap(const QString &text, double width) const;

    // Maps Arial to Liberation Sans once per process; called by every entry point that draws or
    // measures text.
    static void installSubstitutions();

    bool operator==(const ReportFont &) const = default;
};

} // namespace talqo::report
