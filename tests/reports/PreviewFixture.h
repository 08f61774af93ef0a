#pragma once

#include "Application.h"
#include "ReportFixture.h"
#include "ReportViewer.h"
#include "TF_Preview.h"

#include <QScrollBar>
#include <QTest>

// A report of `rowCount` rows on 100 x 100 mm pages (12 rows a page) in a preview that is shown
// without its modal loop, so the test drives it; its exceptions are recorded.
class PreviewFixture : public ReportFixture
{
public:
    explicit PreviewFixture(int rowCount = 60)
    {
        app.setExceptionHandler([this](const std::exception &error) { errors << error.what(); });
        QStringList rows;
        for (int i = 0; i < rowCount; ++i)
            rows << QStringLiteral("1 10 P%1 1 1").arg(i, 3, 10, QLatin1Char('0'));
        insert(rows);
        open();
        build(false);
        // Wide enough that a page at page width is much taller than the view, so it scrolls.
        preview.resize(1400, 692);
    }

    // What Execute does, but returning at once.
    bool show()
    {
        preview.ppViewer1->setReport(&report);
        preview.show();
        if (!QTest::qWaitForWindowExposed(&preview))
            return false;
        return QTest::qWaitFor([this] { return preview.Executed; });
    }

    QScrollBar *vertical() const { return preview.ppViewer1->verticalScrollBar(); }

    talqo::ui::Application app;
    QStringList errors;
    talqo::reports::TF_Preview preview;
};
