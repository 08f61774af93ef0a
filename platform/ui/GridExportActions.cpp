/*
 * Gives a grid its two export actions and carries an export from the save dialog to the finished
 * file. An action asks chooseFile() for a path, and an empty path ends the export there; otherwise
 * writeXlsx() or writeCsv() hands write() the one call that differs between the formats. write()
 * builds the exporter inside LongWork::run() and turns a GridExportError into the caller's wording
 * through fail(). The file chooser is a single hook shared by all grids.
 */
#include "GridExportActions.h"

#include "Application.h"
#include "DataGridView.h"
#include "GridTreeView.h"
#include "HourglassCursor.h"
#include "LongWork.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>

namespace talqo::ui {

namespace {

// The static lives inside the function, so it exists from the first call on, whatever the order in
// which other statics are set up.
GridExportActions::FileChooser &chooserHook()
{
    static GridExportActions::FileChooser hook;
    return hook;
}

QString saveDialog(QWidget *parent, const QString &proposed, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), proposed, filter);
}

// A name the file system takes: no separators or control characters.
QString fileNameOf(const QString &baseName)
{
    // Each refused character becomes a hyphen, so "Sales 01/02" gives "Sales 01-02". Since no
    // separator is left, the name cannot lead out of the proposed folder.
    QString name;
    for (QChar c : baseName)
        name += (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) ? u'-' : c;
    return name.trimmed();
}

} // namespace

QKeySequence GridExportActions::excelShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}

QKeySequence GridExportActions::csvShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
}

GridExportActions::GridExportActions(DataGridView *grid, const Texts &texts, Describe describe)
    : QObject(grid), m_grid(grid), m_texts(texts), m_describe(std::move(describe))
{
    m_excel = new QAction(texts.excel, this);
    m_excel->setObjectName(QStringLiteral("exportXlsx"));
    m_excel->setShortcut(excelShortcut());
    m_csv = new QAction(texts.csv, this);
    m_csv->setObjectName(QStringLiteral("exportCsv"));
    m_csv->setShortcut(csvShortcut());
    Application::connectGuarded(m_excel, &QAction::triggered, this, [this] { exportXlsx(); });
    Application::connectGuarded(m_csv, &QAction::triggered, this, [this] { exportCsv(); });
}

void GridExportActions::installInGrid()
{
    for (QAction *action : {m_excel, m_csv}) {
        // The shortcut works only while the focus is in this grid or a child of it, so two grids
        // in one window can both use the same keys. For that the action must also be added to the
        // grid, as the next step does.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_grid->addAction(action);
    }
    m_menu = new QMenu(m_grid);
    addTo(m_menu);
    // The request comes from the viewport, and its position is in viewport coordinates, so the
    // same widget must map it to the screen.
    QWidget *rows = m_grid->treeView()->viewport();
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rows, &QWidget::customContextMenuRequested, m_menu,
            [this, rows](const QPoint &pos) { m_menu->popup(rows->mapToGlobal(pos)); });
}

void GridExportActions::addTo(QMenu *menu) const
{
    menu->addAction(m_excel);
    menu->addAction(m_csv);
}

GridExportActions::FileChooser GridExportActions::setFileChooser(FileChooser chooser)
{
    FileChooser previous = chooserHook();
    chooserHook() = std::move(chooser);
    return previous;
}

QString GridExportActions::chooseFile(const QString &suffix, const QString &filter) const
{
    // Asked here for the name alone; write() asks again for the options, so a describe function
    // runs twice in an export started from an action.
    const Request request = m_describe ? m_describe() : Request();
    const QString proposed
            = QDir::home().filePath(fileNameOf(request.baseName) + u'.' + suffix);
    const FileChooser &hook = chooserHook();
    return hook ? hook(m_grid, proposed, filter) : saveDialog(m_grid, proposed, filter);
}

void GridExportActions::exportXlsx()
{
    const QString path = chooseFile(QStringLiteral("xlsx"), m_texts.excelFilter);
    if (!path.isEmpty())
        writeXlsx(path);
}

void GridExportActions::exportCsv()
{
    const QString path = chooseFile(QStringLiteral("csv"), m_texts.csvFilter);
    if (!path.isEmpty())
        writeCsv(path);
}

void GridExportActions::writeXlsx(const QString &path) const
{
    write([&path](const GridExporter &exporter) { exporter.writeXlsx(path); });
}

void GridExportActions::writeCsv(const QString &path) const
{
    write([&path](const GridExporter &exporter) { exporter.writeCsv(path); });
}

void GridExportActions::write(const std::function<void(const GridExporter &)> &writeFile) const
{
    Request request = m_describe ? m_describe() : Request();
    const HourglassCursor busy;
    // Shared by both lambdas: the work sets it once the exporter has read the grid, and the
    // progress text shows 0 as the total until then.
    qint64 lines = 0;
    try {
        // Long work over the grid's window: progress, and a cancel that leaves no file.
        LongWork::run(
                m_grid->window(),
                [&](data::WorkProgress &progress) {
                    request.options.progress = &progress;
                    const GridExporter exporter(*m_grid, request.options);
                    lines = exporter.lineCount();
                    writeFile(exporter);
                },
                [&lines](qint64 done, qint64 elapsedMs) {
                    return GridExporter::progressText(done, lines, elapsedMs);
                });
    } catch (const GridExportError &error) {
        // Only export errors are reworded; other exceptions leave write() as they are.
        fail(error);
    }
}

void GridExportActions::fail(const GridExportError &error) const
{
    QString message;
    if (error.kind() == GridExportError::Kind::TooManyRows)
        message = m_texts.tooManyRows.arg(error.rows()).arg(GridExporter::MaxSheetRows);
    else
        message = m_texts.cannotWrite.arg(QDir::toNativeSeparators(error.path()), error.reason());
    throw std::runtime_error(message.toStdString());
}

} // namespace talqo::ui
