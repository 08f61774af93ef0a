#pragma once

#include "GridExporter.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace talqo::ui {

class DataGridView;

// The export entries of a grid: "to a workbook" and "to CSV", each an action with a shortcut that
// asks for a file in a save dialog (proposing a name) and writes the grid's rows there. The texts
// and the names are the caller's; failures become exceptions with the caller's wording, thrown
// from the action's handler into the module's exception handler (Application::guard).
class GridExportActions : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString excel; // the actions' captions
        QString csv;
        QString excelFilter; // the save dialog's file types, "Workbook (*.xlsx)"
        QString csvFilter;
        // Messages: %1 the file, %2 the system's reason; %1 the rows a sheet would need, %2 the
        // rows it holds.
        QString cannotWrite;
        QString tooManyRows;
    };
    // What an export adds to the rows, asked when the user exports: the proposed file name
    // without its extension and the workbook's title, heading and sheet name.
    struct Request
    {
        QString baseName;
        GridExportOptions options;
    };
    using Describe = std::function<Request()>;
    // Asks for the file to write: empty when the user cancels. Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent, const QString &proposed,
                                              const QString &filter)>;

    static QKeySequence excelShortcut();
    static QKeySequence csvShortcut();

    GridExportActions(DataGridView *grid, const Texts &texts, Describe describe);

    QAction *excelAction() const { return m_excel; }
    QAction *csvAction() const { return m_csv; }

    // The grid's own context menu (a right click on its rows) with both entries, and their
    // shortcuts while the focus is in the grid.
    void installInGrid();
    // Both entries in a menu the window already attaches to the grid.
    void addTo(QMenu *menu) const;

    // Ask for the file and write it; nothing happens when the user cancels. Throw on failure.
    void exportXlsx();
    void exportCsv();
    // Write to a file chosen already; throw on failure with the caller's wording. Long work
    // (LongWork) over the grid's window: after half a second the lines written and the time
    // show, and Esc or "Cancelar" stops it silently with no file written (an older one kept).
    void writeXlsx(const QString &path) const;
    void writeCsv(const QString &path) const;

    // Replaces the save dialog (an empty chooser restores it); returns the previous one.
    static FileChooser setFileChooser(FileChooser chooser);

private:
    QString chooseFile(const QString &suffix, const QString &filter) const;
    void write(const std::function<void(const GridExporter &)> &writeFile) const;
    [[noreturn]] void fail(const GridExportError &error) const;

    QPointer<DataGridView> m_grid;
    Texts m_texts;
    Describe m_describe;
    QAction *m_excel;
    QAction *m_csv;
    QMenu *m_menu = nullptr;
};

} // namespace talqo::ui
