#pragma once

#include "FormatSettings.h"
#include "Query.h"
#include "Report.h"
#include "ReportGenerator.h"
#include "TestDatabase.h"

#include <QStringList>

// Weighings of two days and three families on a fresh engine database, in the order a grouped
// report needs (day, family, product), and a small report over them:
//   page 100 x 100 mm, margins 10 mm, page header and footer 10 mm each (60 mm of body);
//   groups "Day" on DIA and "Family" on FAMILIA (headers and footers 5 mm, footers carry the
//   sums of PESO and CAIXAS and the average variable), detail 5 mm, summary 5 mm.
// Texts are tagged with their band ("H:", "D:", "F:", "T:") so tests read the page's story.
class ReportFixture
{
public:
    ReportFixture()
    {
        talqo::data::FormatSettings::setCurrent(talqo::data::FormatSettings::brazilian());
        query.setDatabaseName(QStringLiteral("Data_Base"));
        db.run({"create table pesagem (dia number, familia number, produto varchar2(10),"
                " peso number, caixas number, obs varchar2(2000))"});
    }

    // Rows as "dia familia produto peso caixas".
    void insert(const QStringList &rows)
    {
        QStringList statements;
        for (const QString &row : rows) {
            const QStringList v = row.split(QLatin1Char(' '));
            statements << QStringLiteral("insert into pesagem (dia, familia, produto, peso, caixas)"
                                         " values (%1, %2, '%3', %4, %5)")
                                  .arg(v[0], v[1], v[2], v[3], v[4]);
        }
        db.run(statements);
    }

    // `count` products of one family on one day, each weighing `peso` in `caixas` boxes: a report
    // of several pages, opened and built without day bands.
    void buildProducts(const QString &peso, const QString &caixas, int count = 30)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("1 10 P%1 %2 %3")
                            .arg(i, 2, 10, QLatin1Char('0'))
                            .arg(peso, caixas);
        insert(rows);
        open();
        build(false);
    }

    void open()
    {
        query.close();
        query.setSql({"select dia, familia, produto, peso, caixas, obs from pesagem",
                      " order by dia, familia, produto"});
        query.open();
    }

    // The layout described above; `withDays` adds the outer group.
    void build(bool withDays = true)
    {
        using talqo::report::ReportFont;
        const ReportFont font = ReportFont::arial(7);
        const Qt::Alignment right = Qt::AlignRight;
        report.setQuery(&query);
        report.setPaperSize({100, 100});
        report.setMargins({10, 10, 10, 10});
        report.pageHeader().setHeight(10);
        report.pageHeader().addLabel("title", "TITLE", {0, 0, 80, 5}, font);
        report.pageFooter().setHeight(10);
        report.pageFooter().addPageNumber("page", {60, 2, 20, 5}, font);
        if (withDays) {
            auto &day = report.addGroup("Day", "DIA");
            day.header().setHeight(5);
            day.header().addLabel("dayLabel", "H:day", {0, 0, 15, 5}, font);
            day.header().addDataText("day", "DIA", {15, 0, 10, 5}, font);
            addFooter(day.footer(), "day");
        }
        auto &family = report.addGroup("Family", "FAMILIA");
        family.header().setHeight(5);
        family.header().addLabel("familyLabel", "H:family", {0, 0, 15, 5}, font);
        family.header().addDataText("family", "FAMILIA", {15, 0, 10, 5}, font);
        addFooter(family.footer(), "family");
        report.detail().setHeight(5);
        report.detail().addLabel("detailTag", "D:", {0, 0, 5, 5}, font);
        report.detail().addDataText("produto", "PRODUTO", {5, 0, 20, 5}, font);
        report.detail().addDataText("peso", "PESO", {25, 0, 20, 5}, font, right,
                                    "#,0.000;-#,0.000");
        report.summary().setHeight(5);
        addFooter(report.summary(), "total");
    }

    // Sums of weight and boxes and the average weight per box (the weight itself without boxes).
    static void addFooter(talqo::report::ReportBand &band, const QString &prefix)
    {
        using talqo::report::ReportFont;
        const ReportFont font = ReportFont::arial(7, true);
        band.setHeight(5);
        band.addLabel(prefix + "Tag", "T:" + prefix, {0, 0, 15, 5}, font);
        auto &peso = band.addSum(prefix + "Peso", "PESO", {15, 0, 20, 5}, font, Qt::AlignRight,
                                 "#,0.000;-#,0.000");
        auto &caixas = band.addSum(prefix + "Caixas", "CAIXAS", {35, 0, 10, 5}, font,
                                   Qt::AlignRight, "#,0;-#,0");
        auto &media = band.addVariable(prefix + "Media", {45, 0, 20, 5}, font, Qt::AlignRight,
                                       "#,0.000;-#,0.000");
        band.setBeforePrint([&peso, &caixas, &media](talqo::report::ReportBand &) {
            media.setValue(talqo::data::Variant::fromDouble(
                    caixas.sum() > 0 ? peso.sum() / caixas.sum() : peso.sum()));
        });
    }

    // The texts of every page, one string a page, joined by '|' (page numbers included).
    QStringList pages()
    {
        talqo::report::ReportGenerator generator(report);
        generator.generateAll();
        QStringList result;
        for (const auto &page : generator.pages())
            result << page.texts().join(QLatin1Char('|'));
        return result;
    }

    TestDatabase db;
    talqo::data::Query query;
    talqo::report::Report report {QStringLiteral("test")};
};
