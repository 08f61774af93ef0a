/*
 * Turns the parts of an .xlsx file into plain public fields by running unzip and walking the XML
 * with a stream reader. All the work happens in the constructor; afterwards the object is just
 * looked up. Styles and shared strings are read before the sheet because its cells refer to both
 * by index, and readCell() resolves those indexes on the spot. A test should look at ok first,
 * since an unreadable workbook otherwise looks like an empty one.
 */
#pragma once

#include <QHash>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Reads back the first sheet of a workbook as tests check it: the cells with their type, value,
// formula and number format, the merged ranges, the outline level of each row, the frozen pane
// and the autofilter. The parts are taken out of the zip with unzip -p.
class XlsxReadBack
{
public:
    struct Cell
    {
        QString type; // "n" number, "s" text, "f" formula; "" for a styled blank cell
        QString value; // texts resolved from the shared table; numbers as written
        QString formula;
        QString numberFormat; // the format code; "General" without one
        bool bold = false;
    };

    explicit XlsxReadBack(const QString &file)
    {
        // Cleared only by readSheet(), when the sheet part comes back empty. A missing styles or
        // shared strings part leaves it true and shows as "General" formats or empty texts.
        ok = true;
        readStyles(part(file, "xl/styles.xml"));
        readSharedStrings(part(file, "xl/sharedStrings.xml"));
        readSheet(part(file, "xl/worksheets/sheet1.xml"));
        const QByteArray book = part(file, "xl/workbook.xml");
        QXmlStreamReader xml(book);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
                sheetName = xml.attributes().value("name").toString();
        }
    }

    // A reference the sheet does not hold gives a default Cell, with empty strings and not bold.
    // Its empty type is also that of a styled blank cell; cells.contains() tells the two apart.
    Cell cell(const QString &ref) const { return cells.value(ref); }
    QString text(const QString &ref) const { return cells.value(ref).value; }

    bool ok = false;
    QString sheetName;
    QMap<QString, Cell> cells;
    QStringList merged;
    QHash<int, int> outlineLevel; // sheet row (from 1) → level, rows with a level only
    QString frozenAt; // the pane's top-left cell
    QString autoFilter;

private:
    // The bytes of one entry of the zip. An entry or file that is not there makes unzip exit with
    // a non-zero code and gives an empty array, as does an unzip that cannot be started, since it
    // has no output.
    QByteArray part(const QString &file, const char *name)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QLatin1String(name)});
        unzip.waitForFinished(60000);
        if (unzip.exitCode() != 0)
            return QByteArray();
        return unzip.readAllStandardOutput();
    }

    void readStyles(const QByteArray &xml)
    {
        // Built-in formats are known by id alone and have no numFmt element in the file, so the
        // two expected here are seeded. Custom codes are added as they are read.
        QHash<int, QString> codes {{0, QStringLiteral("General")},
                                   {14, QStringLiteral("mm-dd-yy")}};
        QList<QPair<int, int>> fontOfXf; // numFmtId, fontId per cellXfs entry
        QList<bool> boldFont;
        QXmlStreamReader r(xml);
        // An xf element also occurs under cellStyleXfs. Counting those would shift the list, and a
        // cell's s attribute is an index into cellXfs only.
        bool inCellXfs = false;
        // Likewise, font elements also occur in the differential formats (dxfs), outside fonts,
        // and must not add entries to boldFont.
        bool inFonts = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == QLatin1String("numFmt"))
                    codes.insert(r.attributes().value("numFmtId").toInt(),
                                 r.attributes().value("formatCode").toString());
                else if (r.name() == QLatin1String("fonts"))
                    inFonts = true;
                else if (inFonts && r.name() == QLatin1String("font"))
                    boldFont << false;
                else if (inFonts && r.name() == QLatin1String("b"))
                    boldFont.last() = true;
                else if (r.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && r.name() == QLatin1String("xf"))
                    fontOfXf << qMakePair(r.attributes().value("numFmtId").toInt(),
                                          r.attributes().value("fontId").toInt());
            } else if (r.isEndElement()) {
                if (r.name() == QLatin1String("cellXfs"))
                    inCellXfs = false;
                else if (r.name() == QLatin1String("fonts"))
                    inFonts = false;
            }
        }
        // Resolved after the whole part is read, so the order of its sections does not matter. An
        // entry (14, 1) with boldFont {false, true} gives "mm-dd-yy" and bold; a format id not in
        // codes, such as 4, gives "id 4", so a test still sees which one was used.
        for (const auto &xf : fontOfXf) {
            m_formatOfStyle << codes.value(xf.first, QStringLiteral("id %1").arg(xf.first));
            m_boldOfStyle << boldFont.value(xf.second);
        }
    }

    void readSharedStrings(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            // One entry per si element, even for an empty text, because cells refer to these by
            // position.
            if (r.isStartElement() && r.name() == QLatin1String("si"))
                m_shared << readText(r, QStringLiteral("si"));
        }
    }

    // The text of <t> elements up to the end of `element`.
    static QString readText(QXmlStreamReader &r, const QString &element)
    {
        // Joins the pieces of a text split into formatted runs: "Peso " and "kg" in two t elements
        // give "Peso kg". The reader is left on the end tag of element, so the caller's loop goes
        // on with what follows.
        QString text;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("t"))
                text += r.readElementText();
            else if (r.isEndElement() && r.name() == element)
                break;
        }
        return text;
    }

    void readSheet(const QByteArray &xml)
    {
        if (xml.isEmpty()) {
            ok = false;
            return;
        }
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            const auto name = r.name();
            if (name == QLatin1String("row")) {
                // A missing attribute converts to 0, so rows outside any outline group are not
                // recorded.
                const int level = r.attributes().value("outlineLevel").toInt();
                if (level > 0)
                    outlineLevel.insert(r.attributes().value("r").toInt(), level);
            } else if (name == QLatin1String("c")) {
                // Moves the same reader on to the cell's end tag, so this loop never sees the
                // elements inside a cell.
                readCell(r);
            } else if (name == QLatin1String("mergeCell")) {
                merged << r.attributes().value("ref").toString();
            } else if (name == QLatin1String("pane")) {
                frozenAt = r.attributes().value("topLeftCell").toString();
            } else if (name == QLatin1String("autoFilter")) {
                autoFilter = r.attributes().value("ref").toString();
            }
        }
    }

    void readCell(QXmlStreamReader &r)
    {
        const QString ref = r.attributes().value("r").toString();
        const QString t = r.attributes().value("t").toString();
        // A cell without the attribute gets 0, the first style, which is the default the format
        // prescribes.
        const int style = r.attributes().value("s").toInt();
        Cell cell;
        cell.numberFormat = m_formatOfStyle.value(style, QStringLiteral("General"));
        cell.bold = m_boldOfStyle.value(style);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() && r.name() == QLatin1String("c"))
                break;
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("f")) {
                cell.formula = r.readElementText();
            } else if (r.name() == QLatin1String("v")) {
                cell.value = r.readElementText();
            } else if (r.name() == QLatin1String("is")) {
                cell.value = readText(r, QStringLiteral("is"));
            }
        }
        // A formula wins over the t attribute, so a formula with a text result is still "f" and
        // keeps its stored result in value. For t="s" the value is an index: 3 becomes the fourth
        // shared text, and an index out of range an empty one. With neither formula, text type nor
        // value, type stays empty.
        if (!cell.formula.isEmpty())
            cell.type = QStringLiteral("f");
        else if (t == QLatin1String("s"))
            cell.type = QStringLiteral("s"), cell.value = m_shared.value(cell.value.toInt());
        else if (t == QLatin1String("inlineStr") || t == QLatin1String("str"))
            cell.type = QStringLiteral("s");
        else if (!cell.value.isEmpty())
            cell.type = QStringLiteral("n");
        cells.insert(ref, cell);
    }

    QStringList m_formatOfStyle;
    QList<bool> m_boldOfStyle;
    QStringList m_shared;
};
