#pragma once

#include "Database.h"
#include "DatabaseHandle.h"
#include "LookupDialog.h"
#include "LookupGrid.h"
#include "SuiteFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// A fixture suite database opened as the host opens it: a handle of the test's and a connection
// object "Data_Base" of the default session that adopts it.
class LookupDatabase
{
public:
    explicit LookupDatabase(const QStringList &statements)
        : m_fixture(statements),
          m_handle(std::make_unique<talqo::data::DatabaseHandle>(
                  m_fixture.connect(QLatin1String(talqo::suitedb::SuiteFixture::DefaultUser)))),
          m_database(std::make_unique<talqo::data::Database>())
    {
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->setHandle(m_handle.get());
    }
    ~LookupDatabase() { m_database->setHandle(nullptr); }

    talqo::suitedb::SuiteFixture &fixture() { return m_fixture; }

private:
    talqo::suitedb::SuiteFixture m_fixture;
    std::unique_ptr<talqo::data::DatabaseHandle> m_handle;
    std::unique_ptr<talqo::data::Database> m_database;
};

// Product families: active and inactive ones, a description with a quote and a semicolon, with
// the LIKE wildcards % and _, with an accented letter, and one without description.
inline QStringList familyRows()
{
    const QString insert = QStringLiteral(
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
            "RENDIMENTO_TOTAL, ATIVO) VALUES (%1)");
    return {insert.arg("1, 10, 'ALCATRA', 70.5, 1"),
            insert.arg("2, 20, 'ACÉM', 65, 1"),
            insert.arg("3, 30, 'PICANHA', 80, 0"),
            insert.arg("4, 40, 'O''REILLY; DROP TABLE TALQO_PCP.FAMILIA', 50, 1"),
            insert.arg("5, 50, 'CORTE 100%', 60, 1"),
            insert.arg("6, 60, 'CORTE 1000', 61, 0"),
            insert.arg("7, 70, 'CORTE_A', 62, 1"),
            insert.arg("8, 80, 'CORTEXA', 63, 1"),
            insert.arg("9, 90, NULL, 0, 1")};
}

// Runs the steps once the dialog is up in its modal loop; whatever the steps leave open is
// cancelled, so that a failing step never leaves the test waiting. The first look comes at the
// first turn of the dialog's loop, as the user first sees it; a dialog not shown yet is polled
// for, up to ten seconds, so that one that never opens fails the test on what it expected rather
// than hanging it.
inline void whenShown(talqo::lookup::LookupDialog *dialog, std::function<void()> steps)
{
    auto run = [dialog, steps] {
        dialog->activateWindow();
        // Offscreen, activation may not be reported; the steps drive the dialog either way.
        (void)QTest::qWaitForWindowActive(dialog);
        steps();
        if (dialog->isVisible())
            dialog->close();
    };
    QTimer::singleShot(0, dialog, [dialog, run] {
        if (dialog->isVisible()) {
            run();
            return;
        }
        auto *timer = new QTimer(dialog);
        timer->setInterval(10);
        const QDeadlineTimer deadline(10000);
        QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, deadline, run] {
            if (dialog->isVisible() || deadline.hasExpired()) {
                timer->stop();
                timer->deleteLater();
                if (dialog->isVisible())
                    run();
            }
        });
        timer->start();
    });
}

// A key pressed where the focus is, as the keyboard does it.
inline void press(QWidget *window, Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == window ? focused : window, key);
}

// Characters typed where the focus is; letters beyond ASCII arrive as the text of their key.
inline void type(QWidget *window, const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    QWidget *target = focused && focused->window() == window ? focused : window;
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

inline void clickTitle(talqo::lookup::LookupGrid *grid, int column)
{
    QTest::mouseClick(grid->titles()->viewport(), Qt::LeftButton, {}, grid->titlePosition(column));
}

inline void clickCell(talqo::lookup::LookupGrid *grid, int row, int column)
{
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                      grid->cellRect(row, column).center());
}

inline void doubleClickCell(talqo::lookup::LookupGrid *grid, int row, int column)
{
    const QPoint at = grid->cellRect(row, column).center();
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
}

// A click on the check box drawn in the middle of a check-box cell.
inline void clickCheckBox(talqo::lookup::LookupGrid *grid, int row, int column)
{
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                      grid->cellRect(row, column).center());
}
